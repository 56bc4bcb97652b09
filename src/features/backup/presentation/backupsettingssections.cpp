#include "features/backup/presentation/backupsettingssections.h"

#include "core/widgets/settingsregistry.h"
#include "features/backup/presentation/backupsynccontent.h"

using namespace Qt::Literals::StringLiterals;

void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container)
{
    registry.add(
        {SettingsTab::backupSync, 1, u"Backup & Sync"_s,
         u"Local backup, cloud backup (Zembira or Google Drive), and catalog sync."_s, u"backupSync"_s,
         [&container](const SettingsSectionContext &) -> QWidget * { return new BackupSyncContent(container); }});
}
