#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "features/backup/domain/localbackuparchive.h"

class BackupActivity;
class BackupUi;
class DatabaseRestore;
class FilePicker;

// What the full backup and its restore from a file use.
struct LocalBackupServiceDeps
{
    BackupArchiveDeps archive;
    std::shared_ptr<FilePicker> filePicker;
    std::shared_ptr<BackupActivity> activity;
    std::shared_ptr<DatabaseRestore> restore;
};

// The full backup into the downloads folder and the restore of a backup file the user picks: the
// local backup of the Backup & Sync tab, and the backup button of the settings page's archive block.
class LocalBackupService
{
public:
    explicit LocalBackupService(LocalBackupServiceDeps deps);

    // Builds the full backup archive into the downloads folder; true when saved.
    QCoro::Task<bool> createBackup(std::shared_ptr<BackupUi> ui);
    // Picks a backup file (ZIP archive or bare database), confirms and restores it.
    QCoro::Task<> restoreBackup(std::shared_ptr<BackupUi> ui);
    // An archive (".zip" name or path, any letter case) or a bare database file.
    QCoro::Task<> restorePickedBackupFile(QString name, QString path);

    static bool isZipName(const QString &name, const QString &path);
    static QString confirmationText(const QString &fileName);

private:
    LocalBackupServiceDeps m_deps;
};

extern const Provider<LocalBackupService> localBackupServiceProvider;
