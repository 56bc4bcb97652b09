#pragma once

class ProviderContainer;
class QWidget;
class SettingsRegistry;

// The customers' section of the settings page: the customer database switch and the way to it.
namespace CustomerSettingsSections {

QWidget *customerModule(ProviderContainer &c, bool dark, QWidget *parent = nullptr);

} // namespace CustomerSettingsSections

// Adds "Customers & loyalty" to the General tab.
void registerCustomerSettingsSections(SettingsRegistry &registry);
