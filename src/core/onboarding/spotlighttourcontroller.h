#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/onboarding/onboardingstate.h"
#include "core/onboarding/spotlighttour.h"

class OnboardingNavKeys;
class QWidget;
class SpotlightTourOverlay;

// What a tour needs from the frame it runs in: its layout, its navigation and the look.
class SpotlightTourHost
{
public:
    virtual ~SpotlightTourHost() = default;
    virtual bool isCompactLayout() const = 0;
    virtual bool customerModuleVisible() const = 0;
    virtual bool isDark() const = 0;
    virtual QString location() const = 0;
    // Shows the whole navigation with its labels, nothing covering it.
    virtual void prepareForTour() = 0;
    // Highlights a navigation item without going anywhere.
    virtual void selectNavIndex(int index) = 0;
    // The highlighted item follows the location again.
    virtual void selectForLocation() = 0;
    virtual void goTo(const QString &route) = 0;
};

// Runs the first-run tour in one frame: decides when it starts, walks its steps through the
// host's navigation, measures each target and shows the overlay over `area`, and remembers the
// tour as done when it is finished or skipped.
class SpotlightTourController : public QObject
{
    Q_OBJECT
public:
    SpotlightTourController(std::shared_ptr<OnboardingNotifier> onboarding, SpotlightTourHost &host,
                            OnboardingNavKeys &navKeys, QWidget *area);
    ~SpotlightTourController() override;

    bool isActive() const { return m_active; }
    int stepIndex() const { return m_stepIndex; }
    std::optional<QRect> spotlightRect() const { return m_spotlightRect; }
    SpotlightTourOverlay *overlay() const { return m_overlay; }

    // The host's first frame is up: the automatic start check runs once, and the onboarding state
    // is followed from then on.
    void hostShown();
    // The host switched between its compact and wide layouts.
    void layoutModeChanged(bool compact);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onOnboardingChanged();
    void autoStartCheck();
    void markCompletedForCompactWindow();
    void start();
    void scheduleMeasure();
    void measure();
    void showOverlay();
    void next();
    QCoro::Task<> end(bool markCompleted);

    std::shared_ptr<OnboardingNotifier> m_onboarding;
    SpotlightTourHost &m_host;
    OnboardingNavKeys &m_navKeys;
    QWidget *m_area;
    SpotlightTourOverlay *m_overlay;

    OnboardingState m_lastOnboarding;
    bool m_hostShown = false;
    bool m_scheduled = false;
    bool m_active = false;
    int m_stepIndex = 0;
    QList<SpotlightTourStep> m_steps;
    std::optional<QRect> m_spotlightRect;
    int m_measureAttempts = 0;
    bool m_measurePending = false;
};
