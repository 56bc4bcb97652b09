/*
 * Backs up the local database to the account's cloud store and restores it from there, taking
 * every collaborator from one deps struct that the provider fills. A backup hands its reporting
 * and snapshot path to an UploadRun built on the BackupActivity. It refuses while a restore runs,
 * requires a signed-in user, takes a snapshot, uploads it and deletes it. A restore asks the user
 * through DatabaseRestore, and only after a yes checks for a second restore. It then downloads the
 * latest bytes and has DatabaseRestore replace the database with them.
 */
#include "features/backup/domain/accountcloudbackupservice.h"

#include <QFile>

#include "core/logging/applog.h"
#include "core/platform/authservice.h"
#include "core/platform/firebaseauth.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/uploadrun.h"

using namespace Qt::Literals::StringLiterals;

// Each build reads its collaborators from the container; the archive bundle comes from
// backupArchiveDeps, which gathers the database, paths, preferences and package info.
const Provider<AccountCloudBackupService>
    accountCloudBackupServiceProvider(u"accountCloudBackupServiceProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<AccountCloudBackupService>(
            AccountCloudBackupServiceDeps{.archive = backupArchiveDeps(c),
                                          .auth = c.read(firebaseAuthProvider),
                                          .cloud = c.read(phpCloudServiceProvider),
                                          .activity = c.read(backupActivityProvider),
                                          .restore = c.read(databaseRestoreProvider)});
    });

AccountCloudBackupService::AccountCloudBackupService(AccountCloudBackupServiceDeps deps) : m_deps(std::move(deps))
{
}

QCoro::Task<> AccountCloudBackupService::backupToAccountCloud(std::shared_ptr<BackupUi> ui, bool silent)
{
    // Copied into locals before the first co_await, so the coroutine frame holds its own
    // shared_ptr references across every suspension.
    const auto cloud = m_deps.cloud;
    const auto activity = m_deps.activity;
    // Built before the try so it is still alive in the catch, where failed is called on it with
    // the error.
    UploadRun run(*activity, ui, silent);
    try {
        // A running restore makes this throw; the catch below reports it and rethrows.
        activity->refuseWhileRestoring();
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_deps.auth);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        run.say(u"⬆ Uploading backup to Zembira cloud…"_s, BackupMessageKind::progress);
        // Kept in the run so that a failure during the upload can still reach the snapshot path
        // through failed.
        run.snapshot = co_await UploadRun::snapshotForUpload(m_deps.archive, &ScratchPaths::cloudUpload);
        co_await cloud->uploadBackupFile(run.snapshot);
        // Removed only after a successful upload; on an exception the path is still in
        // run.snapshot when failed runs.
        QFile::remove(run.snapshot);
        run.say(u"✓ Zembira cloud backup complete!"_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        run.failed(u"Cloud backup failed: "_s, e);
        // Rethrown so callers can tell failure from success; the scheduler's runNow then skips
        // recording the time.
        throw;
    }
}

QCoro::Task<> AccountCloudBackupService::restoreFromAccountCloud(std::shared_ptr<BackupUi> ui)
{
    const auto cloud = m_deps.cloud;
    const auto restore = m_deps.restore;
    try {
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_deps.auth);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        // The question comes before any restore check, so a second restore is refused only once
        // the user has agreed.
        auto asking = restore->userConfirms(ui, u"WARNING: This will replace all current data with your Zembira cloud "
                                                u"backup.\n\nThe app must be restarted after restore."_s);
        if (!co_await std::move(asking))
            co_return;
        m_deps.activity->refuseSecondRestore();
        BackupUi::show(ui, u"⬇ Downloading backup from Zembira cloud…"_s, BackupMessageKind::progress);
        QByteArray bytes = co_await cloud->downloadLatestBackup();
        // Checking and swapping in the bytes are left to DatabaseRestore; a throw here skips
        // dropOpenWork and the success message.
        co_await restore->replaceDatabaseFromBytes(std::move(bytes));
        restore->dropOpenWork();
        BackupUi::show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        // Every failure ends as a message here; unlike backup, nothing is rethrown to the caller.
        BackupUi::show(ui, u"Cloud restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<std::optional<CloudBackupInfo>> AccountCloudBackupService::getAccountCloudBackupInfo()
{
    const auto cloud = m_deps.cloud;
    co_return co_await cloud->getBackupInfo();
}
