#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"
#include "core/platform/googlesignin.h"
#include "core/providers/notifier.h"
#include "features/backup/data/driveclient.h"
#include "features/backup/data/phpcloudservice.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/domain/scratchpaths.h"

class FilePicker;
class FirebaseAuth;
struct OpenWorkSource;

// The Google account signed in from the Backup & Sync tab in this process, or nothing. It starts
// empty at every start, although the automatic backup can reach Drive through a silent sign-in.
class GoogleAccountNotifier : public StateNotifier<std::optional<GoogleAccount>>
{
};
extern const Provider<GoogleAccountNotifier> googleAccountProvider;

struct DriveBackupInfo
{
    QString time;
    QString size;
};

// The colour a backup message is shown on.
enum class BackupMessageKind { progress, success, failure, cancelled };

// What backups and restores show and ask, supplied by the screen that started them. Everything
// is shown only while that screen is.
class BackupUi
{
public:
    virtual ~BackupUi() = default;
    virtual bool isShown() const = 0;
    virtual void showMessage(const QString &text, BackupMessageKind kind) = 0;
    // "Confirm Restore": true for "Restore & Restart", false for "Cancel", none when closed otherwise.
    virtual QCoro::Task<std::optional<bool>> confirmRestore(QString text) = 0;
    // The step and percentage of a running backup or restore.
    virtual void showProgress(const QString &step, int percent) = 0;
};

// What the backup service uses: the archive's needs, and the pickers, accounts and servers.
struct BackupServiceDeps
{
    BackupArchiveDeps archive;
    std::shared_ptr<FilePicker> filePicker;
    std::shared_ptr<FirebaseAuth> auth;
    std::shared_ptr<PhpCloudService> cloud;
    std::shared_ptr<GoogleSignIn> googleSignIn;
    std::shared_ptr<GoogleAccountNotifier> googleAccount;
    // The register's unsaved work: named in a restore's question, dropped by a restore (its items
    // belong to the data being replaced). None when not given.
    std::shared_ptr<OpenWorkSource> openWork = nullptr;
};

// The one service through which the user backs up and restores the shop. Restoring replaces the
// data through one routine that checks the new database first and puts everything back on any
// failure; the application asks the user to restart afterwards.
class BackupService
{
public:
    explicit BackupService(BackupServiceDeps deps);
    ~BackupService();

    // Builds the full backup archive into the downloads folder; true when saved.
    QCoro::Task<bool> createBackup(std::shared_ptr<BackupUi> ui);
    // Picks a backup file (ZIP archive or bare database), confirms and restores it.
    QCoro::Task<> restoreBackup(std::shared_ptr<BackupUi> ui);

    // Replaces the live database by a copy of the file (which stays where it is).
    QCoro::Task<> replaceDatabase(QString path);
    // Replaces the live database by downloaded bytes.
    QCoro::Task<> replaceDatabaseFromBytes(QByteArray bytes);
    // An archive (".zip" name or path, any letter case) or a bare database file.
    QCoro::Task<> restorePickedBackupFile(QString name, QString path);

    // The maker's backup server: uploads a consistent snapshot of the database; restores the
    // latest copy through the one replacement routine. Backup raises on failure after its message;
    // restore reports and never raises.
    QCoro::Task<> backupToAccountCloud(std::shared_ptr<BackupUi> ui, bool silent = false);
    QCoro::Task<> restoreFromAccountCloud(std::shared_ptr<BackupUi> ui);
    QCoro::Task<std::optional<CloudBackupInfo>> getAccountCloudBackupInfo();

    // Google: the interactive sign-in (the account, or nothing when cancelled or failed, with its
    // message) and the sign-out; both update googleAccountProvider.
    QCoro::Task<std::optional<GoogleAccount>> signInToGoogle(std::shared_ptr<BackupUi> ui);
    QCoro::Task<> signOutGoogle();
    // Google Drive: uploads a consistent snapshot into the "Zembira Backups" folder, replacing the
    // one backup file there. Raises on failure after its message.
    QCoro::Task<bool> backupToDrive(std::shared_ptr<BackupUi> ui, bool silent = false);
    // Restores the newest backup file of the folder through the one replacement routine; reports
    // and never raises.
    QCoro::Task<> restoreFromDrive(std::shared_ptr<BackupUi> ui);
    // "time" and "size" of the newest backup file; nothing on any failure.
    QCoro::Task<std::optional<DriveBackupInfo>> getDriveBackupInfo();
    // The sentence shown for a failed Google sign-in.
    static QString googleSignInErrorMessage(const std::exception &error);

    static bool isZipName(const QString &name, const QString &path);
    static QString confirmationText(const QString &fileName);
    // The restore's question with the paragraph that names the open bill and the held bills it
    // clears, when there are any.
    QString withOpenWork(QString question) const;
    bool isRestoring() const { return m_restoring; }
    // A local, Drive or account backup is running (scheduled ones too).
    bool isBackingUp() const { return m_backingUp || m_uploads > 0; }

private:
    QCoro::Task<> replaceFromStagedFile(std::function<void(const QString &target)> stage);
    // Drive through the current Google account, signed in silently when this process has none
    // yet; nothing without an account.
    QCoro::Task<std::optional<DriveClient>> driveApi();
    // The backup folder's id. Lookups that overlap share the one running: each on its own would
    // find no folder yet and create one, and later calls would use whichever Drive lists first.
    QCoro::Task<QString> getOrCreateFolder(DriveClient &drive);
    QCoro::Task<QString> findOrCreateFolder(DriveClient &drive);
    std::shared_ptr<GoogleSignIn> googleSignIn();
    // A cloud backup started while a restore runs is refused.
    void refuseWhileRestoring() const;
    // So is a restore asked for while another runs.
    void refuseSecondRestore() const;
    // A snapshot of the live database in the temporary folder, named as `kind` names it (the caller
    // deletes it); raises "Database not found" without a database file.
    QCoro::Task<QString> snapshotForUpload(const ScratchPaths::Kind *kind);
    void showProgress(const std::shared_ptr<BackupUi> &ui, const QString &step, int percent) const;
    // A restore's question, with the open work it clears, asked on the screen that started it: false
    // when that screen is gone or the user did not choose to restore.
    QCoro::Task<bool> userConfirmsRestore(std::shared_ptr<BackupUi> ui, QString question) const;
    // After a restore: the open work built on the old data goes.
    void dropOpenWork() const;

    BackupServiceDeps m_deps;
    HttpClient m_network;
    bool m_restoring = false;
    bool m_backingUp = false;
    int m_uploads = 0;
    std::optional<QFuture<QString>> m_folderLookup;
};

extern const Provider<BackupService> backupServiceProvider;

// What the backups use, read from the container where their providers are built (tests build
// the services with it too).
BackupArchiveDeps backupArchiveDeps(ProviderContainer &container);
BackupServiceDeps backupServiceDeps(ProviderContainer &container);
