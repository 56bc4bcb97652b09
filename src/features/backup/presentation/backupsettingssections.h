#pragma once

class ProviderContainer;
class SettingsRegistry;
struct BackupSyncDeps;

// Adds the backup content, "Backup & Sync", to the Backup & Sync tab of the settings page; the
// content is built with what its constructor takes.
void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container);

// What the Backup & Sync content is built with, read from the container.
BackupSyncDeps backupSyncDeps(ProviderContainer &c);
