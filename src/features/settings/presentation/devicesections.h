#pragma once

class ProviderContainer;
class QWidget;

// The settings' own section bodies of the About tab and the team-management entry of the Backup &
// Sync tab.
namespace DeviceSections {

QWidget *onboardingTour(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *teamManagement(ProviderContainer &c, bool dark, QWidget *parent = nullptr);

} // namespace DeviceSections
