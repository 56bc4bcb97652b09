/*
 * Gathers every backup and restore path in one service. These are a full local archive saved to
 * the downloads folder, restore from a picked zip or SQLite file, and upload and restore through
 * the account cloud and Google Drive. m_backingUp, m_restoring and m_uploads hold the busy state,
 * which the refuse helpers and the early checks read; the file-local UploadRun guard counts
 * uploads. Both single-file replacements, from a path or from bytes, pass through
 * replaceFromStagedFile. It stages the new file in a timestamped folder under documents, hands it
 * to DatabaseReplacement and then removes the folder. Messages go through show, which drops them
 * when there is no UI or it is not shown.
 */
#include "features/backup/domain/backupservice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QScopeGuard>

#include <qcoro/qcorofuture.h>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/authservice.h"
#include "core/platform/filepicker.h"
#include "core/platform/firebaseauth.h"
#include "core/platform/packageinfo.h"
#include "core/platform/pathprovider.h"
#include "core/platform/preferences.h"
#include "core/state/openwork.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/domain/scratchpaths.h"
#include "core/platform/serverorigins.h"

using namespace Qt::Literals::StringLiterals;

// Positional fill, in the order database through Live, then paths, preferences and package info.
BackupArchiveDeps backupArchiveDeps(ProviderContainer &c)
{
    return {Live(c, appDatabaseProvider), c.read(pathProviderProvider), c.read(preferencesProvider),
            c.read(packageInfoProvider)};
}

BackupServiceDeps backupServiceDeps(ProviderContainer &c)
{
    // Positional, so the order must match BackupServiceDeps: archive, file picker, auth, cloud,
    // Google sign-in, Google account holder, open-work source.
    return {backupArchiveDeps(c),          c.read(filePickerProvider),
            c.read(firebaseAuthProvider),  c.read(phpCloudServiceProvider),
            c.read(googleSignInProvider),  c.read(googleAccountProvider),
            c.read(openWorkSourceProvider)};
}

const Provider<BackupService> backupServiceProvider(u"backupServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BackupService>(backupServiceDeps(c));
});

BackupService::BackupService(BackupServiceDeps deps)
    : m_deps(std::move(deps))
{
}

BackupService::~BackupService() = default;

namespace {

void show(const std::shared_ptr<BackupUi> &ui, const QString &text, BackupMessageKind kind)
{
    // Dropped silently when the UI is null or hidden, so background callers can pass nullptr.
    if (ui && ui->isShown())
        ui->showMessage(text, kind);
}

// One upload to the account cloud or to Drive: counted as running while it lives, its messages kept
// to itself when it runs silently, and the database snapshot it took removed when it fails.
class UploadRun
{
public:
    // The counter is held by reference, so the service must outlive every run.
    UploadRun(int &uploads, std::shared_ptr<BackupUi> ui, bool silent)
        : m_uploads(uploads), m_ui(std::move(ui)), m_silent(silent)
    {
        // Paired with the decrement in the destructor, so every exit from the upload, whether
        // returned or thrown, releases the count.
        ++m_uploads;
    }
    ~UploadRun() { --m_uploads; }
    UploadRun(const UploadRun &) = delete;
    UploadRun &operator=(const UploadRun &) = delete;

    void say(const QString &text, BackupMessageKind kind) const
    {
        if (!m_silent)
            show(m_ui, text, kind);
    }
    void failed(const QString &what, const std::exception &error) const
    {
        // An empty path means no snapshot was taken or it was already removed, as backupToDrive
        // does once it has read the file.
        if (!snapshot.isEmpty())
            QFile::remove(snapshot);
        // The failure text is also withheld when silent, but the snapshot is removed either way.
        say(what + AppLog::describe(error), BackupMessageKind::failure);
    }

    // The snapshot being sent; empty once it is gone.
    QString snapshot;

private:
    int &m_uploads;
    std::shared_ptr<BackupUi> m_ui;
    bool m_silent;
};

// The system save panel for an archive the downloads folder refused: the chosen path, or empty.
QCoro::Task<QString> askWhereToSave(std::shared_ptr<FilePicker> picker, QString title, QString suggestedName)
{
    // The save panel is limited to the zip extension.
    QStringList extensions{u"zip"_s};
    const std::optional<QString> chosen =
        co_await picker->saveFile(std::move(title), std::move(suggestedName), std::move(extensions));
    // A cancelled panel yields nullopt, which is returned as an empty string.
    co_return chosen.value_or(QString());
}

} // namespace

bool BackupService::isZipName(const QString &name, const QString &path)
{
    // Either the shown name or the path may carry the extension, in any case: a name "Shop.ZIP"
    // counts even when the path lacks it.
    return name.toLower().endsWith(u".zip"_s) || path.toLower().endsWith(u".zip"_s);
}

QString BackupService::confirmationText(const QString &fileName)
{
    return u"Restore from \""_s + fileName +
           u"\"?\n\nWARNING: This will replace all current data with the backup.\n\nThe app must be restarted after restore."_s;
}

QString BackupService::withOpenWork(QString question) const
{
    // Without an open-work source the question goes out unchanged.
    if (!m_deps.openWork)
        return question;
    const QString cleared = OpenWorkText::subject(m_deps.openWork->read(), true);
    // An empty subject adds nothing; otherwise a sentence naming it follows after a blank line.
    if (cleared.isEmpty())
        return question;
    return question + u"\n\n"_s + cleared + u" will be cleared."_s;
}

void BackupService::dropOpenWork() const
{
    if (m_deps.openWork)
        m_deps.openWork->drop();
}

QCoro::Task<bool> BackupService::userConfirmsRestore(std::shared_ptr<BackupUi> ui, QString question) const
{
    // A missing or hidden UI counts as a no, so a restore never goes ahead unasked.
    if (!ui || !ui->isShown())
        co_return false;
    QString asked = withOpenWork(std::move(question));
    const std::optional<bool> confirmed = co_await ui->confirmRestore(std::move(asked));
    // A dismissed dialog (nullopt) is also a no.
    co_return confirmed.value_or(false);
}

void BackupService::showProgress(const std::shared_ptr<BackupUi> &ui, const QString &step, int percent) const
{
    if (ui && ui->isShown())
        ui->showProgress(step, percent);
}

QCoro::Task<bool> BackupService::createBackup(std::shared_ptr<BackupUi> ui)
{
    // Both refusals are reported rather than thrown and return false; when both flags are set, the
    // restore message wins.
    if (m_restoring || m_backingUp) {
        show(ui,
             m_restoring ? u"A restore is running — try again when it has finished."_s
                         : u"A backup is already running."_s,
             BackupMessageKind::failure);
        co_return false;
    }
    m_backingUp = true;
    // The guard clears the flag on every exit, including the catch and each co_return.
    auto done = qScopeGuard([this] { m_backingUp = false; });
    show(ui, u"⬇ Creating full backup…"_s, BackupMessageKind::progress);
    try {
        LocalBackupArchive archive(m_deps.archive,
                                   [this, ui](const QString &step, int percent) { showProgress(ui, step, percent); });
        // The picker is captured by value, so the save dialog does not depend on m_deps while the
        // archive runs.
        archive.setSaveDialog([picker = m_deps.filePicker](QString title, QString name) {
            return askWhereToSave(picker, std::move(title), std::move(name));
        });
        const QString saved = co_await archive.createAndSaveToDownloads();
        show(ui, u"✓ Backup saved to Downloads\n"_s + saved, BackupMessageKind::success);
        co_return true;
    } catch (const std::exception &e) {
        show(ui, u"Backup failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
        co_return false;
    }
}

QCoro::Task<> BackupService::restoreBackup(std::shared_ptr<BackupUi> ui)
{
    // Checked before the picker opens and again after the user answers, because another restore
    // may start during those waits.
    if (m_restoring) {
        show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
        co_return;
    }
    try {
        const auto picker = m_deps.filePicker;
        QStringList filters{u"Backups (*.zip *.sqlite *.db)"_s};
        QString title = u"Restore backup"_s;
        // The picker opens where backups are saved; without that folder, wherever it likes.
        QString downloads;
        // A failure to find the downloads folder is only logged; the picker then opens with an
        // empty start folder.
        try {
            downloads = co_await LocalBackupArchive::downloadsDirectory(m_deps.archive.paths);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::backup, u"Could not resolve the downloads folder"_s, AppLog::describe(e));
        }
        const std::optional<QString> picked =
            co_await picker->pickFile(std::move(title), std::move(filters), std::move(downloads));
        // A cancelled or empty pick ends quietly, with no message.
        if (!picked || picked->isEmpty())
            co_return;
        const QString name = QFileInfo(*picked).fileName();
        auto asking = userConfirmsRestore(ui, confirmationText(name));
        if (!co_await std::move(asking))
            co_return;
        // Re-checked after the waits for the picker and the dialog, during which another restore
        // could have started.
        if (m_restoring) {
            show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
            co_return;
        }
        show(ui, u"⬇ Restoring backup…"_s, BackupMessageKind::progress);
        co_await restorePickedBackupFile(name, *picked);
        // Open work is dropped only after a successful restore; a throw skips it.
        dropOpenWork();
        show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        show(ui, u"Restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<> BackupService::restorePickedBackupFile(QString name, QString path)
{
    // Zip archives restore through LocalBackupArchive; any other name is treated as a bare SQLite
    // file.
    if (isZipName(name, path)) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw BackupException(u"Could not read the selected backup file."_s);
        // The zip path sets the restore flag itself, since it does not go through
        // replaceFromStagedFile.
        m_restoring = true;
        auto done = qScopeGuard([this] { m_restoring = false; });
        LocalBackupArchive archive(m_deps.archive);
        co_await archive.restoreFromZipFile(path);
        co_return;
    }
    if (path.isEmpty())
        throw BackupException(u"Could not read the selected file. Choose a .zip backup or .sqlite file."_s);
    co_await replaceDatabase(path);
}

QCoro::Task<> BackupService::replaceDatabase(QString path)
{
    if (!QFileInfo::exists(path))
        throw BackupException(u"Backup file not found: "_s + path);
    QFile file(path);
    QByteArray header;
    // An unreadable file leaves the header empty, which then fails the SQLite check with the
    // invalid-backup message rather than an open error.
    if (file.open(QIODevice::ReadOnly))
        header = file.read(16);
    file.close();
    // Only the first 16 bytes, the length of the SQLite file header, are checked.
    if (!isSqliteHeader(header))
        throw BackupException(u"The selected file is not a valid SQLite database backup."_s);
    // A named local: GCC 12 destroys a lambda temporary inside co_await twice.
    std::function<void(const QString &)> stage = [path](const QString &target) {
        // Runs later, inside replaceFromStagedFile, once the staging folder exists; a failed copy
        // throws there and the folder is still removed.
        if (!QFile::copy(path, target))
            throw BackupException(u"Could not copy the backup file "_s + path);
    };
    co_await replaceFromStagedFile(std::move(stage));
}

QCoro::Task<> BackupService::replaceDatabaseFromBytes(QByteArray bytes)
{
    if (!isSqliteHeader(bytes.left(16)))
        throw BackupException(u"Downloaded data is not a valid SQLite backup file."_s);
    // The bytes are captured by copy and written to the staged path when called; a failed open, a
    // short write or a failed flush throws.
    std::function<void(const QString &)> stage = [bytes](const QString &target) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw BackupException(u"Could not write the downloaded backup: "_s + out.errorString());
    };
    co_await replaceFromStagedFile(std::move(stage));
}

QCoro::Task<> BackupService::replaceFromStagedFile(std::function<void(const QString &target)> stage)
{
    // Refused before the flag is set; the flag then stays set until the guard runs at the end,
    // after the staging folder is removed.
    refuseSecondRestore();
    m_restoring = true;
    auto done = qScopeGuard([this] { m_restoring = false; });
    // Resolved after the flag is set, so a second restore arriving during this wait is refused.
    const QString documents = co_await m_deps.archive.paths->applicationDocumentsDirectory();
    // Staged beside the live file, so the swap is a rename on one file system.
    const QString staging =
        ScratchPaths::path(ScratchPaths::restoreStaging, documents, ScratchPaths::millisecondsNow());
    // The failure is held rather than thrown at once, so the staging folder is removed on every
    // path before rethrowing.
    std::exception_ptr failure;
    try {
        if (!QDir().mkpath(staging))
            throw BackupException(u"Could not prepare the restore in "_s + documents);
        ReplacementSet set;
        set.stagingRoot = staging;
        set.stagedDatabase = QDir(staging).filePath(u"pos_zembira.sqlite"_s);
        // The caller's stage writes the new database under the fixed staged name inside the
        // folder.
        stage(set.stagedDatabase);
        ScratchPaths::reached(ScratchPaths::Stage::restoreStaged);
        // DatabaseReplacement gets the live database, the preferences and the documents folder,
        // and carries out the swap from the set.
        DatabaseReplacement replacement(m_deps.archive.database, m_deps.archive.preferences, documents);
        co_await replacement.replace(std::move(set));
    } catch (...) {
        failure = std::current_exception();
    }
    // Removed on success and failure alike, so no staged copy of the data stays in documents.
    QDir(staging).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
}

void BackupService::refuseWhileRestoring() const
{
    if (m_restoring)
        throw BackupException(u"A restore is running — try again when it has finished."_s);
}

void BackupService::refuseSecondRestore() const
{
    if (m_restoring)
        throw BackupException(u"A restore is already running."_s);
}

QCoro::Task<QString> BackupService::snapshotForUpload(const ScratchPaths::Kind *kind)
{
    const auto paths = m_deps.archive.paths;
    // The database handle is taken from the Live member before the first suspension.
    const auto db = m_deps.archive.database();
    const QString documents = co_await paths->applicationDocumentsDirectory();
    // The live database file must exist in documents, or there is nothing to snapshot.
    if (!QFileInfo::exists(QDir(documents).filePath(QString::fromLatin1(AppDatabase::fileName))))
        throw BackupException(u"Database not found"_s);
    const QString temp = co_await paths->temporaryDirectory();
    // The kind selects the scratch name; the pointer must not be null.
    const QString target = ScratchPaths::path(*kind, temp, ScratchPaths::millisecondsNow());
    try {
        // A partial file from a failed snapshot is removed before the error goes on.
        co_await snapshotDatabase(*db, target);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    ScratchPaths::reached(ScratchPaths::Stage::uploadSnapshotTaken);
    co_return target;
}

QCoro::Task<> BackupService::backupToAccountCloud(std::shared_ptr<BackupUi> ui, bool silent)
{
    const auto cloud = m_deps.cloud;
    // Counts this upload in m_uploads until the coroutine ends, including when it rethrows.
    UploadRun run(m_uploads, ui, silent);
    try {
        // A running restore throws here, so the catch reports it and rethrows.
        refuseWhileRestoring();
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_deps.auth);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        run.say(u"⬆ Uploading backup to Zembira cloud…"_s, BackupMessageKind::progress);
        run.snapshot = co_await snapshotForUpload(&ScratchPaths::cloudUpload);
        co_await cloud->uploadBackupFile(run.snapshot);
        // Removed only after a successful upload; on failure run.failed removes it instead.
        QFile::remove(run.snapshot);
        run.say(u"✓ Zembira cloud backup complete!"_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        run.failed(u"Cloud backup failed: "_s, e);
        // Rethrown after the message, so a scheduler waiting on this does not record a failed run.
        throw;
    }
}

QCoro::Task<> BackupService::restoreFromAccountCloud(std::shared_ptr<BackupUi> ui)
{
    const auto cloud = m_deps.cloud;
    try {
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_deps.auth);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        auto asking = userConfirmsRestore(ui, u"WARNING: This will replace all current data with your Zembira cloud "
                                              u"backup.\n\nThe app must be restarted after restore."_s);
        if (!co_await std::move(asking))
            co_return;
        // Checked only after the user agrees, so the dialog appears even during a running restore;
        // replaceFromStagedFile checks again before setting the flag.
        refuseSecondRestore();
        show(ui, u"⬇ Downloading backup from Zembira cloud…"_s, BackupMessageKind::progress);
        QByteArray bytes = co_await cloud->downloadLatestBackup();
        // The header check and the staged swap happen inside; a throw skips dropOpenWork and the
        // success message.
        co_await replaceDatabaseFromBytes(std::move(bytes));
        dropOpenWork();
        show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        // Every failure becomes a message; nothing reaches the caller.
        show(ui, u"Cloud restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<std::optional<CloudBackupInfo>> BackupService::getAccountCloudBackupInfo()
{
    const auto cloud = m_deps.cloud;
    co_return co_await cloud->getBackupInfo();
}

const Provider<GoogleAccountNotifier> googleAccountProvider(u"googleAccountProvider"_s, [](ProviderContainer &) {
    return std::make_shared<GoogleAccountNotifier>();
});

namespace {

const QString kDriveFolderName = u"Zembira Backups"_s;
const QString kDriveFolderType = u"application/vnd.google-apps.folder"_s;
const QString kDriveFileName = u"zembira_backup.sqlite"_s;
const QString kDriveFileType = u"application/x-sqlite3"_s;

QString driveFileQuery(const QString &folderId)
{
    return u"name='"_s + kDriveFileName + u"' and '"_s + folderId + u"' in parents and trashed=false"_s;
}

QString driveTime(const QDateTime &utc)
{
    // English locale and UTC, so the text ignores the device's language and time zone: 14:05 UTC
    // prints as 02:05 PM.
    return QLocale(QLocale::English).toString(utc.toUTC(), u"MMM dd, yyyy · hh:mm AP"_s);
}

} // namespace

QString BackupService::googleSignInErrorMessage(const std::exception &error)
{
    // Only a PlatformException carries a code; any other error is reported with its description.
    const auto *platform = dynamic_cast<const PlatformException *>(&error);
    if (!platform)
        return u"Google sign-in failed: "_s + AppLog::describe(error);
    const QString &code = platform->code();
    if (code == u"sign_in_canceled")
        return u"Google sign-in was cancelled."_s;
    if (code == u"sign_in_required")
        return u"Please sign in to your Google account."_s;
    if (code == u"network_error")
        return u"Network error during Google sign-in. Check your connection."_s;
    // Both spellings of the configuration code map to the same message.
    if (code == u"clientConfigurationError" || code == u"client_configuration_error")
        return u"Google sign-in client configuration is invalid for this platform. Set GOOGLE_SIGN_IN_CLIENT_ID for "
               u"desktop builds."_s;
    // Unknown codes fall back to the message, then to details when those are valid and non-null,
    // and last to the bare code in parentheses.
    QString detail = platform->message();
    if (detail.isEmpty() && platform->details().isValid() && !platform->details().isNull())
        detail = platform->details().toString();
    if (detail.isEmpty())
        return u"Google sign-in failed ("_s + code + u")."_s;
    return u"Google sign-in failed: "_s + detail;
}

std::shared_ptr<GoogleSignIn> BackupService::googleSignIn()
{
    // The same sign-in object is configured afresh on each call, before every sign-in, sign-out
    // and Drive client.
    auto signIn = m_deps.googleSignIn;
    // The build's client and endpoints, read afresh so that they never come from preferences.
    signIn->configure({ServerOrigins::googleClientId(),
                       {u"openid"_s, u"email"_s, u"profile"_s, u"https://www.googleapis.com/auth/drive.file"_s},
                       ServerOrigins::googleAuthorizationEndpoint(),
                       ServerOrigins::googleTokenEndpoint()});
    return signIn;
}

QCoro::Task<std::optional<GoogleAccount>> BackupService::signInToGoogle(std::shared_ptr<BackupUi> ui)
{
    const auto signIn = googleSignIn();
    const auto holder = m_deps.googleAccount;
    try {
        std::optional<GoogleAccount> account = co_await signIn->signIn();
        // The holder is updated even when sign-in returns nothing, which clears any earlier
        // account.
        holder->setState(account);
        if (!account)
            show(ui, u"Google sign-in was cancelled."_s, BackupMessageKind::cancelled);
        co_return account;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::backup, u"Google sign-in failed: "_s + AppLog::describe(e));
        show(ui, googleSignInErrorMessage(e), BackupMessageKind::failure);
        // Failures are logged and shown, then returned as nullopt like a cancel, so callers never
        // see the exception.
        co_return std::nullopt;
    }
}

QCoro::Task<> BackupService::signOutGoogle()
{
    const auto signIn = googleSignIn();
    const auto holder = m_deps.googleAccount;
    co_await signIn->signOut();
    // Cleared only after sign-out completes; a throw from signOut leaves the holder as it was and
    // reaches the caller.
    holder->setState(std::nullopt);
}

QCoro::Task<std::optional<DriveClient>> BackupService::driveApi()
{
    const auto signIn = googleSignIn();
    // A current account is reused; otherwise a silent sign-in is tried. If both give nothing,
    // nullopt tells callers the user is not signed in.
    std::optional<GoogleAccount> account = signIn->currentUser();
    if (!account)
        account = co_await signIn->signInSilently();
    if (!account)
        co_return std::nullopt;
    const QUrl origin = ServerOrigins::googleOrigin();
    // A signed-in user with no configured Google origin is an error, not a quiet nullopt.
    if (origin.isEmpty())
        throw BackupException(u"No Google server is configured for this build."_s);
    // Auth headers are fetched on each call and passed to the new client.
    QMap<QByteArray, QByteArray> headers = co_await signIn->authHeaders();
    co_return DriveClient(m_network, origin, std::move(headers));
}

QCoro::Task<QString> BackupService::getOrCreateFolder(DriveClient &drive)
{
    // A lookup already running is joined instead of asking Drive again, so concurrent callers get
    // one folder id.
    if (m_folderLookup) {
        QFuture<QString> running = *m_folderLookup;
        co_return co_await running;
    }
    QPromise<QString> promise;
    promise.start();
    // Published before the first suspension, so a caller arriving while findOrCreateFolder waits
    // joins this lookup.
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
    // Waiters get the same id or exception through the promise; this caller then returns or
    // rethrows it itself.
    if (failure)
        promise.setException(failure);
    else
        promise.addResult(id);
    promise.finish();
    if (failure)
        std::rethrow_exception(failure);
    co_return id;
}

QCoro::Task<QString> BackupService::findOrCreateFolder(DriveClient &drive)
{
    // Matches by name and folder type, excluding the trash; with several matches the first one
    // listed wins.
    const QList<DriveFile> folders = co_await drive.list(u"name='"_s + kDriveFolderName + u"' and mimeType='"_s +
                                                             kDriveFolderType + u"' and trashed=false"_s,
                                                         u"files(id,name)"_s);
    if (!folders.isEmpty())
        co_return folders.first().id;
    // When none is found, a new folder is created and its id returned.
    co_return co_await drive.createMetadataOnly(kDriveFolderName, kDriveFolderType);
}

QCoro::Task<bool> BackupService::backupToDrive(std::shared_ptr<BackupUi> ui, bool silent)
{
    UploadRun run(m_uploads, ui, silent);
    try {
        // The run is counted before this check, so even a refused upload goes through failed and
        // is rethrown.
        refuseWhileRestoring();
        std::optional<DriveClient> drive = co_await driveApi();
        if (!drive)
            throw BackupException(u"Not signed in to Google Drive."_s);
        run.snapshot = co_await snapshotForUpload(&ScratchPaths::driveUpload);
        run.say(u"⬆ Uploading to Google Drive…"_s, BackupMessageKind::progress);
        const QString folder = co_await getOrCreateFolder(*drive);
        // Looked up first so that an existing backup file is updated in place rather than a second
        // one added.
        const QList<DriveFile> existing = co_await drive->list(driveFileQuery(folder), u"files(id)"_s);
        QFile file(run.snapshot);
        if (!file.open(QIODevice::ReadOnly))
            throw BackupException(u"Could not read the database snapshot: "_s + file.errorString());
        QByteArray content = file.readAll();
        file.close();
        // The snapshot is deleted and its path cleared once it is in memory, so failed has nothing
        // left to remove.
        QFile::remove(run.snapshot);
        run.snapshot.clear();
        // With several matches only the first is updated.
        if (!existing.isEmpty())
            co_await drive->update(existing.first().id, kDriveFileName, std::move(content), kDriveFileType);
        else
            co_await drive->create(kDriveFileName, folder, std::move(content), kDriveFileType);
        run.say(u"✓ Backup saved to Google Drive!"_s, BackupMessageKind::success);
        co_return true;
    } catch (const std::exception &e) {
        run.failed(u"Drive backup failed: "_s, e);
        throw;
    }
}

QCoro::Task<std::optional<DriveBackupInfo>> BackupService::getDriveBackupInfo()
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
        // Whole KiB, truncated: 1536 bytes shows as 1 KB; a missing size shows a dash.
        info.size = newest.size ? QString::number(*newest.size / 1024) + u" KB"_s : u"—"_s;
        co_return info;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> BackupService::restoreFromDrive(std::shared_ptr<BackupUi> ui)
{
    const auto paths = m_deps.archive.paths;
    QString download;
    try {
        std::optional<DriveClient> drive = co_await driveApi();
        if (!drive)
            throw BackupException(u"Not signed in to Google Drive."_s);
        const QString folder = co_await getOrCreateFolder(*drive);
        const QList<DriveFile> files =
            co_await drive->list(driveFileQuery(folder), u"files(id,name,modifiedTime)"_s, u"modifiedTime desc"_s);
        // An empty list is an error here, unlike getDriveBackupInfo, which returns nullopt.
        if (files.isEmpty())
            throw BackupException(u"No backup found in Google Drive → Zembira Backups/zembira_backup.sqlite"_s);
        const DriveFile newest = files.first();
        const QString saved = newest.modifiedTime ? u"Saved: "_s + driveTime(*newest.modifiedTime) : QString();
        auto asking = userConfirmsRestore(ui, u"Restore from Google Drive backup?\n"_s + saved +
                                                  u"\n\nWARNING: This will replace all current data. The app must "
                                                  u"be restarted after restore."_s);
        if (!co_await std::move(asking))
            co_return;
        // Checked after the user's answer; replaceDatabase checks again through
        // replaceFromStagedFile.
        refuseSecondRestore();
        show(ui, u"⬇ Downloading from Google Drive…"_s, BackupMessageKind::progress);
        const QString temp = co_await paths->temporaryDirectory();
        // A timestamp to the second names this download in the temporary folder.
        download = ScratchPaths::path(ScratchPaths::driveDownload, temp,
                                      QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s));
        co_await drive->download(newest.id, download);
        ScratchPaths::reached(ScratchPaths::Stage::driveDownloaded);
        // replaceDatabase checks the header and stages its own copy, so the download can be
        // deleted afterwards.
        co_await replaceDatabase(download);
        QFile::remove(download);
        dropOpenWork();
        show(ui, u"✓ Drive restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        // The downloaded copy holds the shop's data: it does not stay behind in the temporary folder.
        if (!download.isEmpty())
            QFile::remove(download);
        show(ui, u"Drive restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}
