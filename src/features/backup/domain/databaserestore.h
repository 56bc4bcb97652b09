#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/providercontainer.h"
#include "features/backup/domain/localbackuparchive.h"

class BackupActivity;
class BackupUi;
struct OpenWorkSource;

// What the restores share.
struct DatabaseRestoreDeps
{
    BackupArchiveDeps archive;
    std::shared_ptr<BackupActivity> activity;
    // The register's unsaved work: named in a restore's question, dropped by a restore (its items
    // belong to the data being replaced). None when not given.
    std::shared_ptr<OpenWorkSource> openWork = nullptr;
};

// What every restore of the shop goes through: its question, which names the open work it clears;
// the replacement of the live database through the one routine that checks the new database first
// and puts everything back on any failure; and, once replaced, the drop of that open work. The
// application asks the user to restart afterwards.
class DatabaseRestore
{
public:
    explicit DatabaseRestore(DatabaseRestoreDeps deps);

    // Replaces the live database by a copy of the file (which stays where it is).
    QCoro::Task<> replaceDatabase(QString path);
    // Replaces the live database by downloaded bytes.
    QCoro::Task<> replaceDatabaseFromBytes(QByteArray bytes);

    // The restore's question with the paragraph that names the open bill and the held bills it
    // clears, when there are any.
    QString withOpenWork(QString question) const;
    // That question asked on the screen that started the restore: false when that screen is gone or
    // the user did not choose to restore.
    QCoro::Task<bool> userConfirms(std::shared_ptr<BackupUi> ui, QString question) const;
    // After a restore: the open work built on the old data goes.
    void dropOpenWork() const;

private:
    QCoro::Task<> replaceFromStagedFile(std::function<void(const QString &target)> stage);

    DatabaseRestoreDeps m_deps;
};

extern const Provider<DatabaseRestore> databaseRestoreProvider;

// What the backups use, read from the container where their providers are built (tests build
// the archive and the restore with it too). Filled in backupdeps.cpp.
BackupArchiveDeps backupArchiveDeps(ProviderContainer &container);
DatabaseRestoreDeps databaseRestoreDeps(ProviderContainer &container);
