#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/router/routematch.h"

class ProviderContainer;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
struct ShopProfile;

// The five branding text fields. The settings screen owns them, so typed text survives tab changes
// and redraws; the branding section only places and saves them.
struct BrandingFields
{
    QLineEdit *businessName = nullptr;
    QLineEdit *taxId = nullptr;
    QPlainTextEdit *storeAddress = nullptr;
    QLineEdit *footerLine1 = nullptr;
    QLineEdit *footerLine2 = nullptr;
};

// What the logs dialog reports about the logs folder.
struct LogsReport
{
    QString folder;
    bool folderExists = false;
    QString text;
};

// The settings page: five tabs of sections, a tab rail in wide windows and a chip row in narrow
// ones, the header with the logs dialog, and the branding fields kept in step with the profile.
class SettingsScreen : public QWidget, public RoutedPage
{
    Q_OBJECT
public:
    enum Tab { general = 0, preferences, hardware, backupSync, about, tabCount };
    // From this window width on, the tabs stand in a rail beside the content.
    static constexpr int wideBreakpoint = 1000;

    SettingsScreen(ProviderContainer &container, std::optional<int> initialCategoryIndex, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    // The tab a settings location asks for: "category=backup" asks for Backup & Sync.
    static std::optional<int> categoryIndexFor(const RouteMatch &match);
    static const QStringList &tabTitles();
    // The diagnostics of a logs folder: its files newest first, the first six named.
    static LogsReport logsReport(const QString &folder);

    // A new location of "/settings": switches only on a new, different, valid request.
    bool updateRoute(const RouteMatch &match) override;

    int selectedTab() const { return m_selected; }
    void selectTab(int index);
    bool isWide() const { return m_wide; }
    const BrandingFields &brandingFields() const { return m_branding; }
    // Whether every section of the selected tab is built (those below the first screen come a little
    // after the tab is shown).
    bool isTabComplete() const;

    QCoro::Task<> showLogsDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    // One checkable button per tab, in tab order, named namePrefix + index; checking one selects its tab.
    QButtonGroup *addTabButtons(QBoxLayout *layout, QWidget *parent, const QString &namePrefix);
    // The rail's and the chips' look and icons in the current look.
    void styleTabButtons();
    QWidget *buildRail();
    QWidget *buildChips();
    // One section of a tab: its header texts, the name its widgets are called by, and its body.
    struct Section
    {
        QString title;
        QString subtitle;
        QString name;
        std::function<QWidget *()> build;
    };
    std::vector<Section> sectionsOf(int index);
    QWidget *buildTab(int index);
    // Adds the section's header and, unless it waits, its body; answers the header.
    QWidget *addSection(QVBoxLayout *column, const Section &section, bool withBody);
    void addBody(QVBoxLayout *column, QWidget *header, const Section &section);
    // Builds the bodies that wait, after the tab's first frame.
    void buildWaitingBodies(int index, QWidget *page);
    void buildBodiesNow(int index);
    void createBrandingFields();
    void rebuildTabs();
    void showSelected();
    void applyLayout();
    void scrollToTop();
    // Fills the fields from the profile after the current frame, while the screen lives.
    void scheduleBrandingSync();
    void syncBrandingFromProfile(const ShopProfile &profile);

    ProviderContainer &m_container;
    std::optional<int> m_initialCategoryIndex;
    int m_selected = general;
    bool m_dark = false;
    bool m_wide = true;
    bool m_compact = false;
    bool m_brandingSynced = false;
    BrandingFields m_branding;

    QLabel *m_headerSubtitle = nullptr;
    QWidget *m_rail = nullptr;
    QButtonGroup *m_railGroup = nullptr;
    QWidget *m_chips = nullptr;
    QButtonGroup *m_chipGroup = nullptr;
    QWidget *m_bottomSpace = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    std::array<QPointer<QWidget>, tabCount> m_tabs{};
    struct WaitingBody
    {
        QPointer<QWidget> header;
        Section section;
    };
    std::array<std::deque<WaitingBody>, tabCount> m_pending{};
    QPointer<QWidget> m_tourHeader;
    QPointer<QWidget> m_tourSection;
};
