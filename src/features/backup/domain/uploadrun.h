#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/domain/scratchpaths.h"

// One upload to the account cloud or to Drive: counted as running while it lives, its messages kept
// to itself when it runs silently, and the database snapshot it took removed when it fails.
class UploadRun
{
public:
    UploadRun(BackupActivity &activity, std::shared_ptr<BackupUi> ui, bool silent);

    void say(const QString &text, BackupMessageKind kind) const;
    void failed(const QString &what, const std::exception &error) const;

    // A snapshot of the live database in the temporary folder, named as `kind` names it (the caller
    // deletes it); raises "Database not found" without a database file.
    static QCoro::Task<QString> snapshotForUpload(BackupArchiveDeps archive, const ScratchPaths::Kind *kind);

    // The snapshot being sent; empty once it is gone.
    QString snapshot;

private:
    BackupActivity::Running m_running;
    std::shared_ptr<BackupUi> m_ui;
    bool m_silent;
};
