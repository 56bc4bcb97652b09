#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

namespace OnboardingKeys {
inline const QString welcomeTourCompleted = QStringLiteral("onboarding_welcome_tour_completed");
}

struct OnboardingState
{
    // The preference has been read.
    bool loaded = false;
    // The tour was finished or skipped.
    bool welcomeTourCompleted = false;
    // Raised by whoever asks for a tour (the settings' replay).
    int spotlightTourRequest = 0;

    OnboardingState copyWith(std::optional<bool> completed, std::optional<int> request = std::nullopt) const
    {
        return {loaded, completed.value_or(welcomeTourCompleted), request.value_or(spotlightTourRequest)};
    }
    bool operator==(const OnboardingState &) const = default;
};

// Holds whether the first-run tour is done and the replay requests.
class OnboardingNotifier : public LoadedStateNotifier<OnboardingState>
{
    Q_OBJECT
public:
    explicit OnboardingNotifier(std::shared_ptr<Preferences> prefs);

    // Stores the tour as done, then publishes it; a refused write is ignored.
    QCoro::Task<> markWelcomeTourCompleted();
    // Stores the tour as not done, then publishes a loaded, not completed state without requests.
    QCoro::Task<> resetForReplay();
    // Asks the shell for a tour.
    void requestSpotlightTour();

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<OnboardingNotifier> onboardingProvider;
