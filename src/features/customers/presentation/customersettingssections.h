#pragma once

#include <memory>

class CustomerModuleNotifier;
class QWidget;
class SettingsRegistry;

// The customers' section of the settings page: the customer database switch and the way to it.
namespace CustomerSettingsSections {

QWidget *customerModule(std::shared_ptr<CustomerModuleNotifier> module, bool dark, QWidget *parent = nullptr);

} // namespace CustomerSettingsSections

// Adds "Customers & loyalty" to the General tab.
void registerCustomerSettingsSections(SettingsRegistry &registry, std::shared_ptr<CustomerModuleNotifier> module);
