#include "features/backup/data/databasesnapshot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "core/database/appdatabase.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/writeback.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How long one copying job may hold the database worker.
constexpr qint64 kJobMs = 10;

// The destination and the backup object; only ever touched by jobs on the worker.
struct BackupHandles
{
    sqlite3 *dest = nullptr;
    sqlite3_backup *backup = nullptr;
    qint64 pageSize = 4096;
    void finish()
    {
        if (backup)
            sqlite3_backup_finish(backup);
        backup = nullptr;
        if (dest)
            sqlite3_close_v2(dest);
        dest = nullptr;
    }
};

[[noreturn]] void raise(const QString &what, sqlite3 *handle)
{
    throw std::runtime_error(
        QString(what + u": "_s + QString::fromUtf8(handle ? sqlite3_errmsg(handle) : "out of memory")).toStdString());
}

} // namespace

bool isSqliteHeader(const QByteArray &firstBytes)
{
    return firstBytes.size() >= 16 && firstBytes.startsWith("SQLite format 3");
}

QCoro::Task<> snapshotDatabase(AppDatabase &db, QString targetPath, int pagesPerStep)
{
    QFile::remove(targetPath);
    auto handles = std::make_shared<BackupHandles>();
    std::exception_ptr error;
    try {
        auto start = [handles, targetPath](Connection &c) {
            if (sqlite3_open_v2(targetPath.toUtf8().constData(), &handles->dest,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
                raise(u"Could not create the database copy"_s, handles->dest);
            // The copy is a scratch file read back once: no journal, and no sync that would hold
            // the worker while the whole copy reaches the disk.
            if (sqlite3_exec(handles->dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr,
                             nullptr) != SQLITE_OK)
                raise(u"Could not create the database copy"_s, handles->dest);
            handles->backup = sqlite3_backup_init(handles->dest, "main", c.handle(), "main");
            if (!handles->backup)
                raise(u"Could not start the database copy"_s, handles->dest);
            Statement pageSize = c.prepare(u"PRAGMA page_size"_s);
            if (pageSize.executeStep())
                handles->pageSize = std::max<qint64>(512, pageSize.getInt64(0));
        };
        co_await db.run(std::move(start));
        // The copy's pages go to the disk as they are written, the waiting done on a pool thread
        // between steps while the worker serves the shop.
        auto writeBack = std::make_shared<WriteBack>(targetPath);
        for (bool done = false; !done;) {
            // A job takes steps until a write-back window is copied or it has held the worker
            // for kJobMs: a sale waits for one short job, and a quiet shop's copy does not pay a
            // trip through the event loop for every step.
            auto step = [handles, pagesPerStep](Connection &) {
                QElapsedTimer held;
                held.start();
                for (qint64 copied = 0;;) {
                    const int rc = sqlite3_backup_step(handles->backup, pagesPerStep);
                    if (rc == SQLITE_DONE)
                        return true;
                    if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                        raise(u"Could not copy the database"_s, handles->dest);
                    copied += pagesPerStep;
                    if (rc != SQLITE_OK || held.elapsed() >= kJobMs || copied * handles->pageSize >= WriteBack::kWindow)
                        return false;
                }
            };
            done = co_await db.run(std::move(step));
            if (!done && writeBack->size() - writeBack->started() >= WriteBack::kWindow) {
                auto pace = [writeBack] { writeBack->advance(writeBack->size()); };
                co_await QtConcurrent::run(std::move(pace));
            }
        }
        auto flush = [writeBack] { writeBack->finish(); };
        co_await QtConcurrent::run(std::move(flush));
    } catch (...) {
        error = std::current_exception();
    }
    auto finish = [handles](Connection &) { handles->finish(); };
    try {
        co_await db.run(std::move(finish));
    } catch (...) {
        // The worker is gone (the database closed meanwhile): it took the connection with it.
        handles->finish();
    }
    if (error) {
        QFile::remove(targetPath);
        std::rethrow_exception(error);
    }
}

QCoro::Task<> verifyDatabaseFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupException(u"Backup file not found: "_s + path);
    const QByteArray header = file.read(16);
    file.close();
    if (!isSqliteHeader(header))
        throw BackupException(u"The selected file is not a valid SQLite database backup."_s);

    AppDatabase candidate(path);
    std::exception_ptr error;
    try {
        auto check = [](Connection &c) {
            // The check reads every page once: mapped, they are not copied into the page cache.
            Statement mmap = c.prepare(u"PRAGMA mmap_size = 4294967296"_s);
            mmap.executeStep();
            Statement q = c.prepare(u"PRAGMA quick_check"_s);
            const QString verdict = q.executeStep() ? q.getText(0) : QString();
            if (verdict != u"ok")
                throw std::runtime_error(QString(u"The backup database is damaged: "_s + verdict).toStdString());
        };
        co_await candidate.run(std::move(check));
    } catch (const std::exception &e) {
        error = std::make_exception_ptr(
            BackupException(u"The backup database cannot be used: "_s + QString::fromUtf8(e.what())));
    }
    co_await candidate.close();
    if (error)
        std::rethrow_exception(error);
}
