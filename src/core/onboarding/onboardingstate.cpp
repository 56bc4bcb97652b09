/*
 * Keeps the tour state in a notifier filled from preferences: the loader reads the completed flag,
 * a missing value counting as not done, into a loaded state without requests. Both tour methods
 * write the flag first and publish afterwards, whether or not the write succeeded.
 */
#include "core/onboarding/onboardingstate.h"

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<OnboardingNotifier> onboardingProvider(u"onboardingProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<OnboardingNotifier>(c.read(preferencesProvider));
});

OnboardingNotifier::OnboardingNotifier(std::shared_ptr<Preferences> prefs) : m_prefs(std::move(prefs))
{
    PreferenceLoad::start<OnboardingState>(
        this, m_prefs,
        [](const Preferences &p) {
            return OnboardingState{true, p.getBool(OnboardingKeys::welcomeTourCompleted).value_or(false), 0};
        },
        OnboardingState{true, false, 0}, u"OnboardingNotifier"_s);
}

QCoro::Task<> OnboardingNotifier::markWelcomeTourCompleted()
{
    try {
        co_await m_prefs->ensureLoaded();
        co_await m_prefs->setBool(OnboardingKeys::welcomeTourCompleted, true);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::onboarding, u"OnboardingNotifier: could not store the tour state"_s, AppLog::describe(e));
    }
    // copyWith(true) keeps loaded and the current request count.
    setState(state().copyWith(true));
}

QCoro::Task<> OnboardingNotifier::resetForReplay()
{
    try {
        co_await m_prefs->ensureLoaded();
        co_await m_prefs->setBool(OnboardingKeys::welcomeTourCompleted, false);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::onboarding, u"OnboardingNotifier: could not store the tour state"_s, AppLog::describe(e));
    }
    // The whole state is replaced, so the request count also returns to 0.
    setState(OnboardingState{true, false, 0});
}

void OnboardingNotifier::requestSpotlightTour()
{
    // Each call raises the counter by one, so the new state never equals the last and every
    // repeated request changes it.
    setState(state().copyWith(std::nullopt, state().spotlightTourRequest + 1));
}
