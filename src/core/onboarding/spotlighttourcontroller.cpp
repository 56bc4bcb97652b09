/*
 * Runs the tour's lifecycle between the onboarding state, the host frame and the overlay. A tour
 * starts from autoStartCheck, once the host has shown and the state is loaded with the tour not
 * done, or when spotlightTourRequest rises; in a compact layout the tour is marked done instead of
 * run. Each step selects its navigation item, changes route if needed, then polls the target's
 * rectangle at frame intervals until it appears or the attempts run out, and shows the overlay.
 * Next advances or, after the last step, ends; ending marks completion only when asked and hands
 * the navigation selection back to the location.
 */
#include "core/onboarding/spotlighttourcontroller.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/onboarding/spotlighttargets.h"
#include "core/onboarding/spotlighttouroverlay.h"

SpotlightTourController::SpotlightTourController(std::shared_ptr<OnboardingNotifier> onboarding,
                                                 SpotlightTourHost &host, OnboardingNavKeys &navKeys, QWidget *area)
    : m_onboarding(std::move(onboarding)), m_host(host), m_navKeys(navKeys), m_area(area),
      m_overlay(new SpotlightTourOverlay(area))
{
    m_overlay->hide();
    connect(m_overlay, &SpotlightTourOverlay::nextClicked, this, &SpotlightTourController::next);
    connect(m_overlay, &SpotlightTourOverlay::skipClicked, this, [this] { end(true); });
    m_area->installEventFilter(this);
    connect(m_onboarding.get(), &Notifier::changed, this, [this] { onOnboardingChanged(); });
    // Seeds the baseline that onOnboardingChanged compares against, so the first change is judged
    // against the state at construction.
    m_lastOnboarding = m_onboarding->state();
}

SpotlightTourController::~SpotlightTourController() = default;

void SpotlightTourController::hostShown()
{
    m_hostShown = true;
    autoStartCheck();
}

void SpotlightTourController::layoutModeChanged(bool compact)
{
    if (!compact || !m_active)
        return;
    // A tour cannot be followed in a narrow window: it ends without counting as done.
    QTimer::singleShot(0, this, [this] {
        if (m_active && m_host.isCompactLayout())
            end(false);
    });
}

bool SpotlightTourController::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay is a child of m_area and is resized by hand here; a new size can also move the
    // target, hence the new measurement.
    if (watched == m_area && event->type() == QEvent::Resize && m_overlay->isVisible()) {
        m_overlay->setGeometry(m_area->rect());
        if (m_active)
            scheduleMeasure();
    }
    return QObject::eventFilter(watched, event);
}

void SpotlightTourController::onOnboardingChanged()
{
    const OnboardingState current = m_onboarding->state();
    const OnboardingState previous = m_lastOnboarding;
    m_lastOnboarding = current;
    if (!m_hostShown)
        return; // the first-frame check looks at the state as it is then
    // Only a rise in the request counter starts a tour, so a notification carrying the same count
    // is ignored; a request while a tour runs does nothing.
    if (current.spotlightTourRequest > previous.spotlightTourRequest && !m_active) {
        if (m_host.isCompactLayout()) {
            markCompletedForCompactWindow();
        } else {
            m_scheduled = false;
            start();
        }
        return;
    }
    // The automatic check runs again only on the transition into "loaded and not completed", e.g.
    // when loading finishes or the completion flag is cleared.
    if (current.loaded && !current.welcomeTourCompleted && (!previous.loaded || previous.welcomeTourCompleted))
        autoStartCheck();
}

void SpotlightTourController::markCompletedForCompactWindow()
{
    auto onboarding = m_onboarding;
    const OnboardingState s = onboarding->state();
    if (s.loaded && !s.welcomeTourCompleted)
        onboarding->markWelcomeTourCompleted();
}

void SpotlightTourController::autoStartCheck()
{
    if (m_scheduled || m_active)
        return;
    if (m_host.isCompactLayout()) {
        markCompletedForCompactWindow();
        return;
    }
    const OnboardingState s = m_onboarding->state();
    if (!s.loaded || s.welcomeTourCompleted)
        return;
    // m_scheduled keeps a second deferred start from being queued while one waits; the start
    // itself waits for the current event to finish.
    m_scheduled = true;
    QTimer::singleShot(0, this, &SpotlightTourController::start);
}

void SpotlightTourController::start()
{
    // Checked again because the layout may have turned compact between scheduling and this turn.
    if (m_host.isCompactLayout() || m_active)
        return;
    const QList<SpotlightTourStep> steps = buildSpotlightTourSteps(m_host.customerModuleVisible());
    if (steps.isEmpty())
        return;
    // The navigation is fully shown before the first measurement so its icons have their real
    // geometry.
    m_host.prepareForTour();
    m_active = true;
    m_stepIndex = 0;
    m_steps = steps;
    m_spotlightRect.reset();
    m_measureAttempts = 0;
    m_host.selectNavIndex(steps.first().navIndex);
    if (m_host.location() != steps.first().route)
        m_host.goTo(steps.first().route);
    scheduleMeasure();
}

void SpotlightTourController::scheduleMeasure()
{
    // Coalesces requests: a burst of resizes and a step change together produce one measurement 16
    // ms later.
    if (m_measurePending)
        return;
    m_measurePending = true;
    // About one frame later, once the page and the navigation have been laid out.
    QTimer::singleShot(16, this, [this] {
        m_measurePending = false;
        measure();
    });
}

void SpotlightTourController::measure()
{
    if (!m_active || m_steps.isEmpty())
        return;
    const SpotlightTourStep &step = m_steps.at(m_stepIndex);
    const auto rect = spotlightRectForKey(spotlightKeyForTarget(step.targetId, m_navKeys), m_area);
    // Up to 20 retries at 16 ms, about 320 ms, while the routed page builds; after that the step
    // is shown with no rectangle.
    if (!rect && m_measureAttempts < 20) {
        ++m_measureAttempts;
        scheduleMeasure();
        return;
    }
    m_measureAttempts = 0;
    // A target that never appeared still gets its card, in the middle, so the tour can go on.
    m_spotlightRect = rect;
    showOverlay();
}

void SpotlightTourController::showOverlay()
{
    if (!m_active || m_steps.isEmpty())
        return;
    m_overlay->setGeometry(m_area->rect());
    m_overlay->showStep(m_spotlightRect, m_steps.at(m_stepIndex), m_stepIndex, int(m_steps.size()), m_host.isDark());
    m_overlay->show();
    m_overlay->raise();
}

void SpotlightTourController::next()
{
    if (!m_active)
        return;
    // After the last step Next finishes the tour as completed, matching the overlay's "Done"
    // label.
    if (m_stepIndex + 1 >= m_steps.size()) {
        end(true);
        return;
    }
    ++m_stepIndex;
    m_spotlightRect.reset();
    // Hidden so the previous hole is not drawn over the new page while its target is measured.
    m_overlay->hide();
    const SpotlightTourStep &step = m_steps.at(m_stepIndex);
    m_host.selectNavIndex(step.navIndex);
    if (m_host.location() != step.route)
        m_host.goTo(step.route);
    m_measureAttempts = 0;
    scheduleMeasure();
}

QCoro::Task<> SpotlightTourController::end(bool markCompleted)
{
    // The guard detects the controller being destroyed while the completion write is awaited;
    // members are touched only after checking it.
    QPointer<SpotlightTourController> self(this);
    if (markCompleted) {
        auto onboarding = m_onboarding;
        co_await onboarding->markWelcomeTourCompleted();
    }
    if (!self)
        co_return;
    m_active = false;
    m_spotlightRect.reset();
    m_steps.clear();
    m_stepIndex = 0;
    m_overlay->hide();
    m_host.selectForLocation();
}
