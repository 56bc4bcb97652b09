/*
 * Restores the shop's database from a file on disk or from downloaded bytes. Both entry points
 * check the first 16 bytes with isSqliteHeader before anything is staged. They then hand a staging
 * function to replaceFromStagedFile, which creates a staging folder in the documents folder, lets
 * the function write the database there, and passes the result to DatabaseReplacement::replace.
 * withOpenWork, userConfirms and dropOpenWork handle the register's unsaved work: callers ask
 * before a restore and drop the work only after it succeeds.
 */
#include "features/backup/domain/databaserestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/platform/pathprovider.h"
#include "core/state/openwork.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/scratchpaths.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DatabaseRestore> databaseRestoreProvider(u"databaseRestoreProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<DatabaseRestore>(databaseRestoreDeps(c));
});

DatabaseRestore::DatabaseRestore(DatabaseRestoreDeps deps) : m_deps(std::move(deps))
{
}

QString DatabaseRestore::withOpenWork(QString question) const
{
    // With no open-work source, the question goes out unchanged.
    if (!m_deps.openWork)
        return question;
    const QString cleared = OpenWorkText::subject(m_deps.openWork->read(), true);
    // An empty subject means there is no open or held bill to name, so no paragraph is added.
    if (cleared.isEmpty())
        return question;
    return question + u"\n\n"_s + cleared + u" will be cleared."_s;
}

void DatabaseRestore::dropOpenWork() const
{
    if (m_deps.openWork)
        m_deps.openWork->drop();
}

QCoro::Task<bool> DatabaseRestore::userConfirms(std::shared_ptr<BackupUi> ui, QString question) const
{
    // A missing or hidden screen counts as a refusal, and nothing is asked.
    if (!ui || !ui->isShown())
        co_return false;
    QString asked = withOpenWork(std::move(question));
    const std::optional<bool> confirmed = co_await ui->confirmRestore(std::move(asked));
    // An empty answer, meaning no choice was made, counts as a refusal.
    co_return confirmed.value_or(false);
}

QCoro::Task<> DatabaseRestore::replaceDatabase(QString path)
{
    if (!QFileInfo::exists(path))
        throw BackupException(u"Backup file not found: "_s + path);
    QFile file(path);
    QByteArray header;
    // If the file cannot be opened, the header stays empty and fails the check below, so an
    // unreadable file is reported as an invalid backup.
    if (file.open(QIODevice::ReadOnly))
        header = file.read(16);
    file.close();
    if (!isSqliteHeader(header))
        throw BackupException(u"The selected file is not a valid SQLite database backup."_s);
    // A named local: GCC 12 destroys a lambda temporary inside co_await twice.
    std::function<void(const QString &)> stage = [path](const QString &target) {
        if (!QFile::copy(path, target))
            throw BackupException(u"Could not copy the backup file "_s + path);
    };
    co_await replaceFromStagedFile(std::move(stage));
}

QCoro::Task<> DatabaseRestore::replaceDatabaseFromBytes(QByteArray bytes)
{
    if (!isSqliteHeader(bytes.left(16)))
        throw BackupException(u"Downloaded data is not a valid SQLite backup file."_s);
    // The bytes are captured by value, so the lambda owns them until the staging step runs after
    // the co_await.
    std::function<void(const QString &)> stage = [bytes](const QString &target) {
        QFile out(target);
        // A short write or a failed flush throws, so a truncated database never reaches the
        // replacement.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw BackupException(u"Could not write the downloaded backup: "_s + out.errorString());
    };
    co_await replaceFromStagedFile(std::move(stage));
}

QCoro::Task<> DatabaseRestore::replaceFromStagedFile(std::function<void(const QString &target)> stage)
{
    m_deps.activity->refuseSecondRestore();
    // `running` is held until the coroutine ends, so it spans the staging and the whole swap.
    const auto running = m_deps.activity->restore();
    const QString documents = co_await m_deps.archive.paths->applicationDocumentsDirectory();
    // Staged beside the live file, so the swap is a rename on one file system.
    const QString staging =
        ScratchPaths::path(ScratchPaths::restoreStaging, documents, ScratchPaths::millisecondsNow());
    // The failure is kept rather than allowed to propagate, so the staging folder is removed on
    // both paths before it is rethrown.
    std::exception_ptr failure;
    try {
        if (!QDir().mkpath(staging))
            throw BackupException(u"Could not prepare the restore in "_s + documents);
        ReplacementSet set;
        set.stagingRoot = staging;
        set.stagedDatabase = QDir(staging).filePath(u"pos_zembira.sqlite"_s);
        stage(set.stagedDatabase);
        ScratchPaths::reached(ScratchPaths::Stage::restoreStaged);
        DatabaseReplacement replacement(m_deps.archive.database, m_deps.archive.preferences, documents);
        co_await replacement.replace(std::move(set));
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and after failure alike, so the staged copy never outlives the restore.
    QDir(staging).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
}
