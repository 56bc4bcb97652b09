#pragma once

class ProviderContainer;
class SettingsRegistry;

// Adds the backup content, "Backup & Sync", to the Backup & Sync tab of the settings page; the
// content is built with what its constructor takes.
void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container);
