#pragma once

class ProviderContainer;
class SettingsRegistry;
struct BackupSyncDeps;
struct BillArchiveHook;

// Adds the backup content, "Backup & Sync", to the Backup & Sync tab of the settings page; the
// content is built with what its constructor takes.
void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container);

// What the Backup & Sync content is built with, read from the container.
BackupSyncDeps backupSyncDeps(ProviderContainer &c);

// The bill archive and its backup buttons for the settings page's archive block; each call reads
// its service from the container.
BillArchiveHook billArchiveHook(ProviderContainer &c);
