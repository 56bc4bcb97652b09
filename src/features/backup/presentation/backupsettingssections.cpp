#include "features/backup/presentation/backupsettingssections.h"

#include "core/platform/firebaseauth.h"
#include "core/platform/preferences.h"
#include "core/state/applanguage.h"
#include "core/widgets/settingsregistry.h"
#include "features/backup/presentation/backupsynccontent.h"

using namespace Qt::Literals::StringLiterals;

BackupSyncDeps backupSyncDeps(ProviderContainer &c)
{
    return {c.read(appLanguageProvider),   c.read(backupServiceProvider), c.read(backupSchedulerProvider),
            c.read(googleAccountProvider), c.read(firebaseAuthProvider),  c.read(preferencesProvider)};
}

void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container)
{
    registry.add({SettingsTab::backupSync, 1, u"Backup & Sync"_s,
                  u"Local backup, cloud backup (Zembira or Google Drive), and catalog sync."_s, u"backupSync"_s,
                  [&container](const SettingsSectionContext &) -> QWidget * {
                      return new BackupSyncContent(backupSyncDeps(container));
                  }});
}
