#pragma once

class SettingsRegistry;
struct SettingsSectionsDeps;

// Adds the sections the settings feature owns: branding, the shop profile and payments, currency,
// billing preferences, language, role, team management, the app tour and the version card.
void registerSettingsSections(SettingsRegistry &registry, SettingsSectionsDeps deps);
