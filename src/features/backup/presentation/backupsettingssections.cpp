/*
 * Wires the backup feature into the settings page from a provider container. backupSyncDeps reads
 * every service the Backup & Sync content needs. billArchiveHook hands the archive block four
 * callables, and each reads its service from the container when called and runs one coroutine.
 * registerBackupSettingsSections adds the tab section whose factory builds fresh content each
 * time. All the lambdas capture the container by reference, so it must outlive the registry and
 * any hook that holds them.
 */
#include "features/backup/presentation/backupsettingssections.h"

#include "core/platform/firebaseauth.h"
#include "core/platform/preferences.h"
#include "core/state/applanguage.h"
#include "core/widgets/billarchivehook.h"
#include "core/widgets/settingsregistry.h"
#include "features/backup/data/billarchiveservice.h"
#include "features/backup/domain/accountcloudbackupservice.h"
#include "features/backup/domain/datamanagementservice.h"
#include "features/backup/domain/localbackupservice.h"
#include "features/backup/presentation/backupsynccontent.h"
#include "features/backup/presentation/backupui.h"

using namespace Qt::Literals::StringLiterals;

BackupSyncDeps backupSyncDeps(ProviderContainer &c)
{
    // Designated initializers must follow the declaration order of BackupSyncDeps, or the code
    // does not compile.
    return {.language = c.read(appLanguageProvider),
            .local = c.read(localBackupServiceProvider),
            .salesExport = c.read(dataManagementServiceProvider),
            .accountCloud = c.read(accountCloudBackupServiceProvider),
            .drive = c.read(driveBackupServiceProvider),
            .signIn = c.read(driveSignInProvider),
            .scheduler = c.read(backupSchedulerProvider),
            .googleAccount = c.read(googleAccountProvider),
            .auth = c.read(firebaseAuthProvider),
            .preferences = c.read(preferencesProvider)};
}

namespace {
// Each keeps its service in its frame until the work ends.
QCoro::Task<BillArchiveCounts> countBills(std::shared_ptr<BillArchiveService> service)
{
    const BillCounts counts = co_await service->billCounts();
    // Maps the service's active and archived counts, in that order, into the hook's own type, so
    // the settings block never sees BillCounts.
    co_return BillArchiveCounts{counts.active, counts.archived};
}

QCoro::Task<int> archiveBillsBefore(std::shared_ptr<BillArchiveService> service, QDateTime cutoff)
{
    // The cutoff is moved into the service call, and the task yields whatever count the service
    // returns.
    co_return co_await service->archiveBillsBefore(std::move(cutoff));
}

QCoro::Task<> createBackup(std::shared_ptr<LocalBackupService> service, std::shared_ptr<BackupUi> ui)
{
    co_await service->createBackup(std::move(ui));
}

QCoro::Task<> exportSales(std::shared_ptr<DataManagementService> service, std::shared_ptr<BackupUi> ui)
{
    co_await service->exportBills(std::move(ui));
}
} // namespace

BillArchiveHook billArchiveHook(ProviderContainer &c)
{
    // Each lambda reads its provider only when it is invoked, not when the hook is built, so a
    // service read later from the container is the one used.
    return {.countBills = [&c] { return countBills(c.read(billArchiveServiceProvider)); },
            .archiveBillsBefore =
                [&c](QDateTime cutoff) {
                    return archiveBillsBefore(c.read(billArchiveServiceProvider), std::move(cutoff));
                },
            .createBackup =
                [&c](QWidget *from) {
                    // A new WidgetBackupUi is made around the widget the call comes from, the same
                    // kind of object the content hands its own services.
                    return createBackup(c.read(localBackupServiceProvider), std::make_shared<WidgetBackupUi>(from));
                },
            .exportSales =
                [&c](QWidget *from) {
                    return exportSales(c.read(dataManagementServiceProvider), std::make_shared<WidgetBackupUi>(from));
                }};
}

void registerBackupSettingsSections(SettingsRegistry &registry, ProviderContainer &container)
{
    // The factory ignores the section context; each call builds a new BackupSyncContent with its
    // dependencies read fresh from the container.
    registry.add({SettingsTab::backupSync, 1, u"Backup & Sync"_s,
                  u"Local backup, cloud backup (Zembira or Google Drive), and catalog sync."_s, u"backupSync"_s,
                  [&container](const SettingsSectionContext &) -> QWidget * {
                      return new BackupSyncContent(backupSyncDeps(container));
                  }});
}
