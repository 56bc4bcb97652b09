#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "core/router/routematch.h"
#include "core/widgets/settingsregistry.h"
#include "features/settings/presentation/brandingfields.h"
#include "features/settings/presentation/settingsdeps.h"

class QLabel;
class QScrollArea;
class SettingsTabButtons;
class QVBoxLayout;

// The settings page: the sections the features register, laid out in five tabs, a tab rail in wide
// windows and a chip row in narrow ones, the header with the logs dialog, and the branding fields
// kept in step with the profile.
class SettingsScreen : public QWidget, public RoutedPage
{
    Q_OBJECT
public:
    enum Tab {
        general = int(SettingsTab::general),
        preferences = int(SettingsTab::preferences),
        hardware = int(SettingsTab::hardware),
        backupSync = int(SettingsTab::backupSync),
        about = int(SettingsTab::about),
        tabCount = settingsTabCount
    };
    // From this window width on, the tabs stand in a rail beside the content.
    static constexpr int wideBreakpoint = 1000;

    SettingsScreen(SettingsScreenDeps deps, SettingsRegistry sections, std::optional<int> initialCategoryIndex,
                   QWidget *parent = nullptr);
    ~SettingsScreen() override;

    // The tab a settings location asks for: "category=backup" asks for Backup & Sync.
    static std::optional<int> categoryIndexFor(const RouteMatch &match);
    static const QStringList &tabTitles();

    // A new location of "/settings": switches only on a new, different, valid request.
    bool updateRoute(const RouteMatch &match) override;

    int selectedTab() const { return m_selected; }
    void selectTab(int index);
    bool isWide() const { return m_wide; }
    const BrandingFields &brandingFields() const { return m_branding; }
    // Whether every section of the selected tab is built (those below the first screen come a little
    // after the tab is shown).
    bool isTabComplete() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTab(int index);
    // Adds the section's header and, unless it waits, its body; answers the header.
    QWidget *addSection(QVBoxLayout *column, const SettingsSectionEntry &section, bool withBody);
    void addBody(QVBoxLayout *column, QWidget *header, const SettingsSectionEntry &section);
    // Builds the bodies that wait, after the tab's first frame.
    void buildWaitingBodies(int index, QWidget *page);
    void buildBodiesNow(int index);
    void rebuildTabs();
    void showSelected();
    void applyLayout();
    // Sections left out of compact windows show only in wider ones.
    void showWideOnly();
    void scrollToTop();
    // Fills the fields from the profile after the current frame, while the screen lives.
    void scheduleBrandingSync();

    SettingsScreenDeps m_deps;
    SettingsRegistry m_sections;
    std::optional<int> m_initialCategoryIndex;
    int m_selected = general;
    bool m_dark = false;
    bool m_wide = true;
    bool m_compact = false;
    BrandingFields m_branding;

    QLabel *m_headerSubtitle = nullptr;
    SettingsTabButtons *m_tabButtons = nullptr;
    QWidget *m_bottomSpace = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    std::array<QPointer<QWidget>, tabCount> m_tabs{};
    struct WaitingBody
    {
        QPointer<QWidget> header;
        SettingsSectionEntry section;
    };
    std::array<std::deque<WaitingBody>, tabCount> m_pending{};
    std::vector<QPointer<QWidget>> m_wideOnly;
};
