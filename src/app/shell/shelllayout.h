#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/onboarding/onboardingstate.h"
#include "core/onboarding/spotlighttargets.h"
#include "core/onboarding/spotlighttour.h"
#include "core/router/approuter.h"

class NavButton;
class NavRail;
class PrinterStatusBar;
class ProviderContainer;
class QTimer;
class ShellBody;
class SpotlightTourOverlay;

// The frame around every page inside the shell: a side rail on wide windows or a bottom bar with a
// "More" sheet on narrow ones, the theme switch, the printer status bar, and the first-run tour.
// It also runs the start-up follow-ups that need a live window: the tour check after the first
// frame, the update check after 3 seconds and the automatic backup after 8.
class ShellLayout : public QWidget, public ShellFrame
{
    Q_OBJECT
public:
    ShellLayout(ProviderContainer &container, AppRouter &router, const QString &location, QWidget *child,
                QWidget *parent = nullptr);
    ~ShellLayout() override;

    // ShellFrame
    QWidget *frameWidget() override { return this; }
    void setLocation(const QString &path) override;

    QString location() const { return m_location; }
    int selectedIndex() const { return m_selectedIndex; }
    bool isCompactLayout() const { return m_compact; }
    bool isRailExtended() const;
    bool isTourActive() const { return m_tourActive; }
    int tourStepIndex() const { return m_tourStepIndex; }
    int tourStepCount() const { return int(m_tourSteps.size()); }
    std::optional<QRect> spotlightRect() const { return m_spotlightRect; }
    SpotlightTourOverlay *tourOverlay() const { return m_overlay; }
    OnboardingNavKeys &navKeys() { return m_navKeys; }

    // Navigation by item index; ignored while a tour runs.
    void onDestinationSelected(int index);
    // Opens the "More" sheet of the compact layout.
    void openMoreSheet();

    // The delays of the update check and the automatic backup after the first frame; tests shorten them.
    static void setFollowUpDelays(int updateCheckMs, int backupMs);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool customerModuleVisible() const;
    bool isDark() const;
    void render();
    void renderSelection();
    void updateLayoutMode();
    void afterFirstFrame();
    QCoro::Task<> runUpdateCheck();
    void runBackupCheck();
    void closeMoreSheet();
    void onThemeToggle();

    // Tour
    void onOnboardingChanged();
    void autoStartCheck();
    void startTour();
    void scheduleMeasure();
    void measure();
    void showOverlay();
    void hideOverlay();
    void nextTourStep();
    QCoro::Task<> endTour(bool markCompleted);
    void markCompletedForCompactWindow();
    void selectIndex(int index);

    ProviderContainer &m_container;
    AppRouter &m_router;
    QString m_location;
    int m_selectedIndex = 0;
    bool m_compact = false;
    bool m_firstFrameDone = false;
    bool m_lastCustomerVisible = true;

    OnboardingNavKeys m_navKeys;
    OnboardingState m_lastOnboarding;
    bool m_tourScheduled = false;
    bool m_tourActive = false;
    int m_tourStepIndex = 0;
    QList<SpotlightTourStep> m_tourSteps;
    std::optional<QRect> m_spotlightRect;
    int m_measureAttempts = 0;
    bool m_measurePending = false;

    QWidget *m_main;
    NavRail *m_rail;
    ShellBody *m_body;
    QWidget *m_bottomArea;
    PrinterStatusBar *m_printerBar;
    QWidget *m_bottomBar;
    QList<NavButton *> m_barButtons;
    SpotlightTourOverlay *m_overlay;
    QPointer<QWidget> m_moreSheet;
    QTimer *m_updateTimer;
    QTimer *m_backupTimer;
};
