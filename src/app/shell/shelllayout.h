#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/onboarding/spotlighttargets.h"
#include "core/onboarding/spotlighttourcontroller.h"
#include "core/router/approuter.h"

class CustomerModuleNotifier;
class NavButton;
class NavRail;
class PrinterStatusBar;
class PrinterStatusNotifier;
class ProviderContainer;
class ShellBody;
class ThemeModeNotifier;
class UpdateNotifier;

// What the frame shows and its tour reads; every one lives for the whole run.
struct ShellHolders
{
    std::shared_ptr<ThemeModeNotifier> theme;
    std::shared_ptr<CustomerModuleNotifier> customerModule;
    std::shared_ptr<PrinterStatusNotifier> printerStatus;
    std::shared_ptr<UpdateNotifier> update;
    std::shared_ptr<OnboardingNotifier> onboarding;
};
ShellHolders shellHolders(ProviderContainer &container);

// The frame around every page inside the shell: a side rail on wide windows or a bottom bar with a
// "More" sheet on narrow ones, the theme switch and the printer status bar. It hosts the first-run
// tour, which drives its navigation, and says when its first frame is up.
class ShellLayout : public QWidget, public ShellFrame, private SpotlightTourHost
{
    Q_OBJECT
public:
    ShellLayout(ShellHolders holders, AppRouter &router, const QString &location, QWidget *child,
                QWidget *parent = nullptr);
    ~ShellLayout() override;

    // ShellFrame
    QWidget *frameWidget() override { return this; }
    void setLocation(const QString &path) override;

    QString location() const override { return m_location; }
    int selectedIndex() const { return m_selectedIndex; }
    bool isCompactLayout() const override { return m_compact; }
    bool isRailExtended() const;
    SpotlightTourController *tour() const { return m_tour.get(); }
    OnboardingNavKeys &navKeys() { return m_navKeys; }

    // Navigation by item index; ignored while a tour runs.
    void onDestinationSelected(int index);
    // Opens the "More" sheet of the compact layout.
    void openMoreSheet();

signals:
    // The first frame is up (once per shell); the tour has had its say.
    void firstFrameShown();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // SpotlightTourHost
    bool customerModuleVisible() const override;
    bool isDark() const override;
    void prepareForTour() override;
    void selectNavIndex(int index) override;
    void selectForLocation() override;
    void goTo(const QString &route) override;

    bool isTourActive() const { return m_tour && m_tour->isActive(); }
    void render();
    void renderSelection();
    void updateLayoutMode();
    void afterFirstFrame();
    void closeMoreSheet();
    void onThemeToggle();

    ShellHolders m_holders;
    AppRouter &m_router;
    QString m_location;
    int m_selectedIndex = 0;
    bool m_compact = false;
    bool m_firstFrameDone = false;
    bool m_lastCustomerVisible = true;

    OnboardingNavKeys m_navKeys;

    QWidget *m_main;
    NavRail *m_rail;
    ShellBody *m_body;
    QWidget *m_bottomArea;
    PrinterStatusBar *m_printerBar;
    QWidget *m_bottomBar;
    QList<NavButton *> m_barButtons;
    QPointer<QWidget> m_moreSheet;
    // Dropped first when the shell goes, while everything it calls back is still there.
    std::unique_ptr<SpotlightTourController> m_tour;
};
