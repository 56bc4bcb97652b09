#pragma once

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/http.h"
#include "core/providers/providercontainer.h"
#include "features/backup/data/driveclient.h"
#include "features/backup/domain/localbackuparchive.h"

class BackupActivity;
class BackupUi;
class DatabaseRestore;
class DriveSignIn;

struct DriveBackupInfo
{
    QString time;
    QString size;
};

// What the Drive backup and restore use.
struct DriveBackupServiceDeps
{
    BackupArchiveDeps archive;
    std::shared_ptr<DriveSignIn> signIn;
    std::shared_ptr<BackupActivity> activity;
    std::shared_ptr<DatabaseRestore> restore;
};

// Google Drive, through the current Google account: the Backup & Sync tab's Drive panel and the
// daily scheduled backup. Backups go into the "Zembira Backups" folder as its one backup file.
class DriveBackupService
{
public:
    explicit DriveBackupService(DriveBackupServiceDeps deps);

    // Uploads a consistent snapshot, replacing the one backup file of the folder. Raises on
    // failure after its message.
    QCoro::Task<bool> backupToDrive(std::shared_ptr<BackupUi> ui, bool silent = false);
    // Restores the newest backup file of the folder through the restores' one replacement routine;
    // reports and never raises.
    QCoro::Task<> restoreFromDrive(std::shared_ptr<BackupUi> ui);
    // "time" and "size" of the newest backup file; nothing on any failure.
    QCoro::Task<std::optional<DriveBackupInfo>> getDriveBackupInfo();

private:
    // Drive through the current Google account, signed in silently when this process has none
    // yet; nothing without an account.
    QCoro::Task<std::optional<DriveClient>> driveApi();
    // The backup folder's id. Lookups that overlap share the one running: each on its own would
    // find no folder yet and create one, and later calls would use whichever Drive lists first.
    QCoro::Task<QString> getOrCreateFolder(DriveClient &drive);
    QCoro::Task<QString> findOrCreateFolder(DriveClient &drive);

    DriveBackupServiceDeps m_deps;
    HttpClient m_network;
    std::optional<QFuture<QString>> m_folderLookup;
};

extern const Provider<DriveBackupService> driveBackupServiceProvider;
