#pragma once

#include <memory>

class OnboardingNotifier;
class QWidget;

// The settings' own section bodies of the About tab and the team-management entry of the Backup &
// Sync tab.
namespace DeviceSections {

QWidget *onboardingTour(std::shared_ptr<OnboardingNotifier> onboarding, bool dark, QWidget *parent = nullptr);
QWidget *teamManagement(bool dark, QWidget *parent = nullptr);

} // namespace DeviceSections
