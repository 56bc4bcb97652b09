#pragma once

class ProviderContainer;
class QWidget;
class SettingsRegistry;

// Billing's sections of the settings page: dining tables and how bills are numbered.
namespace BillingSettingsSections {

QWidget *tableManagement(ProviderContainer &c, bool dark, QWidget *parent = nullptr);
QWidget *billNumber(ProviderContainer &c, bool dark, QWidget *parent = nullptr);

} // namespace BillingSettingsSections

// Adds "Table management" to the General tab and "Bill numbering" to the Preferences tab.
void registerBillingSettingsSections(SettingsRegistry &registry);
