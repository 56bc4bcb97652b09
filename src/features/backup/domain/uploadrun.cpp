/*
 * Tracks one upload to the account cloud or Drive. The constructor holds activity.upload() for the
 * object's lifetime. say() stays quiet when the run is silent. failed() deletes the snapshot file
 * before it reports. snapshotForUpload() checks that the database file exists, then writes a copy
 * into the temporary folder under a millisecond-stamped scratch name.
 */
#include "features/backup/domain/uploadrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/pathprovider.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"

using namespace Qt::Literals::StringLiterals;

UploadRun::UploadRun(BackupActivity &activity, std::shared_ptr<BackupUi> ui, bool silent)
    : m_running(activity.upload()), m_ui(std::move(ui)), m_silent(silent)
{
}

void UploadRun::say(const QString &text, BackupMessageKind kind) const
{
    if (!m_silent)
        BackupUi::show(m_ui, text, kind);
}

void UploadRun::failed(const QString &what, const std::exception &error) const
{
    // Only the file is deleted; the snapshot field keeps its path.
    if (!snapshot.isEmpty())
        QFile::remove(snapshot);
    // No separator is added, so `what` must end with its own punctuation or space.
    say(what + AppLog::describe(error), BackupMessageKind::failure);
}

QCoro::Task<QString> UploadRun::snapshotForUpload(BackupArchiveDeps archive, const ScratchPaths::Kind *kind)
{
    const auto paths = archive.paths;
    const auto db = archive.database();
    const QString documents = co_await paths->applicationDocumentsDirectory();
    // This throws before anything is written, so there is nothing to clean up.
    if (!QFileInfo::exists(QDir(documents).filePath(QString::fromLatin1(AppDatabase::fileName))))
        throw BackupException(u"Database not found"_s);
    const QString temp = co_await paths->temporaryDirectory();
    // The millisecond stamp lets a later run's start-up clean-up date this copy by its name alone.
    const QString target = ScratchPaths::path(*kind, temp, ScratchPaths::millisecondsNow());
    try {
        co_await snapshotDatabase(*db, target);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    ScratchPaths::reached(ScratchPaths::Stage::uploadSnapshotTaken);
    co_return target;
}
