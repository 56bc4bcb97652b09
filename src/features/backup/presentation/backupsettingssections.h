#pragma once

class SettingsRegistry;

// Adds the backup content, "Backup & Sync", to the Backup & Sync tab of the settings page.
void registerBackupSettingsSections(SettingsRegistry &registry);
