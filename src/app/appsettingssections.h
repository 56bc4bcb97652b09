#pragma once

class ProviderContainer;
class SettingsRegistry;
struct BillingSettingsDeps;
struct PrintingSettingsDeps;
struct SettingsSectionsDeps;

// The sections of the settings page, each registered by the feature that owns it with what its
// bodies use.
SettingsRegistry appSettingsSections(ProviderContainer &c);

// What each feature's sections are built with, read from the container; tests that build a section
// on its own use them too.
BillingSettingsDeps billingSettingsDeps(ProviderContainer &c);
PrintingSettingsDeps printingSettingsDeps(ProviderContainer &c);
SettingsSectionsDeps settingsSectionsDeps(ProviderContainer &c);
