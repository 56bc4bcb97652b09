/*
 * Backs up the database to Google Drive and restores it from there. Each operation first gets a
 * DriveClient from driveApi, which uses the current account or a silent sign-in plus that
 * account's auth headers. It then gets the backup folder's id from getOrCreateFolder, which lets
 * overlapping callers share one running lookup. A backup uploads a snapshot, updating the listed
 * backup file or creating one when none exists. A restore asks the user, downloads the newest file
 * to the temporary folder, passes it to DatabaseRestore::replaceDatabase and then drops the open
 * work. getDriveBackupInfo reports the newest file's time and size and turns every failure into
 * nothing.
 */
#include "features/backup/domain/drivebackupservice.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include "core/logging/applog.h"
#include "core/platform/pathprovider.h"
#include "core/platform/serverorigins.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/drivesignin.h"
#include "features/backup/domain/uploadrun.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DriveBackupService>
    driveBackupServiceProvider(u"driveBackupServiceProvider"_s, [](ProviderContainer &c) {
        // Built from the container's archive dependencies and the sign-in, activity and restore
        // providers.
        return std::make_shared<DriveBackupService>(DriveBackupServiceDeps{.archive = backupArchiveDeps(c),
                                                                           .signIn = c.read(driveSignInProvider),
                                                                           .activity = c.read(backupActivityProvider),
                                                                           .restore = c.read(databaseRestoreProvider)});
    });

DriveBackupService::DriveBackupService(DriveBackupServiceDeps deps) : m_deps(std::move(deps))
{
}

namespace {

const QString kDriveFolderName = u"Zembira Backups"_s;
const QString kDriveFolderType = u"application/vnd.google-apps.folder"_s;
const QString kDriveFileName = u"zembira_backup.sqlite"_s;
const QString kDriveFileType = u"application/x-sqlite3"_s;

QString driveFileQuery(const QString &folderId)
{
    // Matches the backup file by exact name inside one folder, skipping trashed files. For a
    // folder id F the query is: name='zembira_backup.sqlite' and 'F' in parents and trashed=false.
    return u"name='"_s + kDriveFileName + u"' and '"_s + folderId + u"' in parents and trashed=false"_s;
}

QString driveTime(const QDateTime &utc)
{
    // The English locale keeps month names and AM/PM the same whatever the system language; the
    // time is shown in UTC.
    return QLocale(QLocale::English).toString(utc.toUTC(), u"MMM dd, yyyy · hh:mm AP"_s);
}

} // namespace

QCoro::Task<std::optional<DriveClient>> DriveBackupService::driveApi()
{
    const auto signIn = m_deps.signIn->configured();
    std::optional<GoogleAccount> account = signIn->currentUser();
    // A silent sign-in is tried only when no account is current in this process.
    if (!account)
        account = co_await signIn->signInSilently();
    if (!account)
        co_return std::nullopt;
    const QUrl origin = ServerOrigins::googleOrigin();
    if (origin.isEmpty())
        throw BackupException(u"No Google server is configured for this build."_s);
    QMap<QByteArray, QByteArray> headers = co_await signIn->authHeaders();
    co_return DriveClient(m_network, origin, std::move(headers));
}

QCoro::Task<QString> DriveBackupService::getOrCreateFolder(DriveClient &drive)
{
    // While a lookup is running, this call waits on its future instead of starting a second one
    // that could create a duplicate folder.
    if (m_folderLookup) {
        QFuture<QString> running = *m_folderLookup;
        co_return co_await running;
    }
    QPromise<QString> promise;
    promise.start();
    // The future is stored before the first co_await, so a call arriving while Drive is being
    // queried finds it.
    m_folderLookup = promise.future();
    std::exception_ptr failure;
    QString id;
    try {
        id = co_await findOrCreateFolder(drive);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the lookup running is shared: the next call asks Drive again (the folder may be gone).
    m_folderLookup.reset();
    if (failure)
        promise.setException(failure);
    else
        promise.addResult(id);
    promise.finish();
    if (failure)
        std::rethrow_exception(failure);
    co_return id;
}

QCoro::Task<QString> DriveBackupService::findOrCreateFolder(DriveClient &drive)
{
    const QList<DriveFile> folders = co_await drive.list(u"name='"_s + kDriveFolderName + u"' and mimeType='"_s +
                                                             kDriveFolderType + u"' and trashed=false"_s,
                                                         u"files(id,name)"_s);
    // If several folders have that name, the first one Drive lists is used.
    if (!folders.isEmpty())
        co_return folders.first().id;
    co_return co_await drive.createMetadataOnly(kDriveFolderName, kDriveFolderType);
}

QCoro::Task<bool> DriveBackupService::backupToDrive(std::shared_ptr<BackupUi> ui, bool silent)
{
    const auto activity = m_deps.activity;
    UploadRun run(*activity, ui, silent);
    try {
        // Checked before any sign-in, snapshot or network work is done.
        activity->refuseWhileRestoring();
        std::optional<DriveClient> drive = co_await driveApi();
        if (!drive)
            throw BackupException(u"Not signed in to Google Drive."_s);
        run.snapshot = co_await UploadRun::snapshotForUpload(m_deps.archive, &ScratchPaths::driveUpload);
        run.say(u"⬆ Uploading to Google Drive…"_s, BackupMessageKind::progress);
        const QString folder = co_await getOrCreateFolder(*drive);
        // Listed before the upload: the first id found decides between update and create.
        const QList<DriveFile> existing = co_await drive->list(driveFileQuery(folder), u"files(id)"_s);
        QFile file(run.snapshot);
        if (!file.open(QIODevice::ReadOnly))
            throw BackupException(u"Could not read the database snapshot: "_s + file.errorString());
        QByteArray content = file.readAll();
        file.close();
        // The snapshot is read whole into memory, then deleted and cleared from the run before the
        // upload, so the run keeps no path to a removed file.
        QFile::remove(run.snapshot);
        run.snapshot.clear();
        // Updating the existing file keeps the folder at one backup file; a new file is created
        // only when none is listed.
        if (!existing.isEmpty())
            co_await drive->update(existing.first().id, kDriveFileName, std::move(content), kDriveFileType);
        else
            co_await drive->create(kDriveFileName, folder, std::move(content), kDriveFileType);
        run.say(u"✓ Backup saved to Google Drive!"_s, BackupMessageKind::success);
        co_return true;
    } catch (const std::exception &e) {
        run.failed(u"Drive backup failed: "_s, e);
        // Rethrown after run.failed has reported the error, so the caller still sees the failure.
        throw;
    }
}

QCoro::Task<std::optional<DriveBackupInfo>> DriveBackupService::getDriveBackupInfo()
{
    try {
        std::optional<DriveClient> drive = co_await driveApi();
        if (!drive)
            co_return std::nullopt;
        const QString folder = co_await getOrCreateFolder(*drive);
        const QList<DriveFile> files =
            co_await drive->list(driveFileQuery(folder), u"files(id,name,modifiedTime,size)"_s, u"modifiedTime desc"_s);
        if (files.isEmpty())
            co_return std::nullopt;
        const DriveFile &newest = files.first();
        DriveBackupInfo info;
        info.time = newest.modifiedTime ? driveTime(*newest.modifiedTime) : u"Unknown"_s;
        // Integer division in whole KB: 1,536,000 bytes show as "1500 KB", and anything under 1024
        // bytes shows as "0 KB". A missing size shows a dash.
        info.size = newest.size ? QString::number(*newest.size / 1024) + u" KB"_s : u"—"_s;
        co_return info;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> DriveBackupService::restoreFromDrive(std::shared_ptr<BackupUi> ui)
{
    const auto paths = m_deps.archive.paths;
    const auto restore = m_deps.restore;
    QString download;
    try {
        std::optional<DriveClient> drive = co_await driveApi();
        if (!drive)
            throw BackupException(u"Not signed in to Google Drive."_s);
        const QString folder = co_await getOrCreateFolder(*drive);
        const QList<DriveFile> files =
            co_await drive->list(driveFileQuery(folder), u"files(id,name,modifiedTime)"_s, u"modifiedTime desc"_s);
        if (files.isEmpty())
            throw BackupException(u"No backup found in Google Drive → Zembira Backups/zembira_backup.sqlite"_s);
        const DriveFile newest = files.first();
        // Left empty when Drive gives no modified time, so the question then has no saved line.
        const QString saved = newest.modifiedTime ? u"Saved: "_s + driveTime(*newest.modifiedTime) : QString();
        auto asking = restore->userConfirms(ui, u"Restore from Google Drive backup?\n"_s + saved +
                                                    u"\n\nWARNING: This will replace all current data. The app must "
                                                    u"be restarted after restore."_s);
        // A refusal, or a screen that has gone, ends the restore with no message.
        if (!co_await std::move(asking))
            co_return;
        // Checked after the user answers and before downloading, so a refused restore downloads
        // nothing; the replacement checks again when it starts.
        m_deps.activity->refuseSecondRestore();
        BackupUi::show(ui, u"⬇ Downloading from Google Drive…"_s, BackupMessageKind::progress);
        const QString temp = co_await paths->temporaryDirectory();
        download = ScratchPaths::path(ScratchPaths::driveDownload, temp,
                                      QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s));
        // The path is set before the download begins, so the handler below also removes a partial
        // file.
        co_await drive->download(newest.id, download);
        ScratchPaths::reached(ScratchPaths::Stage::driveDownloaded);
        co_await restore->replaceDatabase(download);
        QFile::remove(download);
        // Open work is dropped only once the replacement has succeeded.
        restore->dropOpenWork();
        BackupUi::show(ui, u"✓ Drive restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        // The downloaded copy holds the shop's data: it does not stay behind in the temporary folder.
        if (!download.isEmpty())
            QFile::remove(download);
        // Every failure is reported on the screen and not rethrown.
        BackupUi::show(ui, u"Drive restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}
