#include "core/database/databasefailure.h"

#include <QFile>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/database/appdatabase.h"
#include "core/database/databaseexception.h"
#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Quick checks reading a file on connections of their own in this process.
std::atomic<int> g_checksUnderWay{0};

// How long a check waits for a write to finish before it reads.
constexpr int kCheckWaitsMs = 10000;

// The worker's busy handler. A rollback journal lets no write end while a reader holds the file,
// so a write that meets the lock of a check on its own connection waits for the check, as it
// waited behind the check when the check ran on the worker. Any other lock fails the statement as
// it did without a handler, after one more try in case a check let go just then.
int waitForTheCheck(void *, int tries)
{
    if (g_checksUnderWay.load(std::memory_order_acquire) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    return tries == 0 ? 1 : 0;
}

// Answers none for a check that never ran or failed, when the last holder lets it go: a write
// waiting for the answer is never left waiting.
struct CheckPromise
{
    std::shared_ptr<FileCheckAnswer> answer = std::make_shared<FileCheckAnswer>();
    ~CheckPromise() { answer->answer(std::nullopt); }
};

// The quick check on a read-only connection of its own: the worker goes on serving reads. The
// answer goes to the worker's writes before this connection lets go of the file, so a write that
// waited for the file's lock finds it.
QString checkOnItsOwnConnection(const QString &path, FileCheckAnswer &answer)
{
    g_checksUnderWay.fetch_add(1, std::memory_order_acq_rel);
    // Counted until the connection below has let go of the file.
    struct Uncount
    {
        ~Uncount() { g_checksUnderWay.fetch_sub(1, std::memory_order_acq_rel); }
    } uncount;
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw DatabaseException(u"Cannot open the database file to check it: "_s + why, rc);
    }
    sqlite3_busy_timeout(handle, kCheckWaitsMs);
    Connection checker(handle);
    const QString damage = DatabaseFailure::checkFile(checker);
    answer.answer(damage);
    return damage;
}

// The quick check's answer, or what stopped it.
using CheckOutcome = std::pair<QString, std::exception_ptr>;

// What the worker's connection knows of its file when a check is asked for; else the check, which
// runs on a pool thread whether or not anyone waits for it, so that the writes waiting for its
// answer get one.
struct CheckStart
{
    std::optional<QString> known;
    QFuture<CheckOutcome> checked;
};
} // namespace

namespace DatabaseFailure {

QString checkFile(Connection &c)
{
    // The answer of a check already under way, rather than a second one.
    c.settleFileCheck();
    std::optional<QString> &known = c.knownDamage();
    if (known)
        return *known;
    QStringList problems;
    try {
        // The first few problems say enough; a badly damaged file can list thousands.
        Statement check = c.prepare(u"PRAGMA quick_check(10);"_s);
        while (check.executeStep())
            problems.append(check.getText(0));
    } catch (const DatabaseException &e) {
        if (causeOf(e) != Cause::damaged)
            throw;
        problems = {e.message()};
    }
    known = problems == QStringList{u"ok"_s} ? QString() : problems.join(u'\n');
    return *known;
}

void requireSoundFile(Connection &c)
{
    if (!checkFile(c).isEmpty())
        c.throwDamage();
}

void noteDamage(Connection &c, const std::exception &error)
{
    if (causeOf(error) == Cause::damaged && (!c.knownDamage() || c.knownDamage()->isEmpty()))
        c.knownDamage() = QString::fromUtf8(error.what());
}

QCoro::Task<QString> findDamage(AppDatabase &db)
{
    // What the worker's connection knows already; else the check of its file, with the worker's
    // writes waiting for the check's answer and for its lock.
    auto start = [](Connection &c) {
        CheckStart answer;
        answer.known = c.knownDamage();
        if (answer.known)
            return answer;
        sqlite3_busy_handler(c.handle(), waitForTheCheck, nullptr);
        auto promise = std::make_shared<CheckPromise>();
        c.expectFileCheck(promise->answer);
        auto check = [path = QString::fromUtf8(sqlite3_db_filename(c.handle(), "main")), promise]() -> CheckOutcome {
            try {
                return {checkOnItsOwnConnection(path, *promise->answer), nullptr};
            } catch (...) {
                promise->answer->answer(std::nullopt);
                return {QString(), std::current_exception()};
            }
        };
        answer.checked = QtConcurrent::run(std::move(check));
        return answer;
    };
    QString damage;
    try {
        const CheckStart started = co_await db.run(std::move(start));
        if (started.known) {
            damage = *started.known;
        } else {
            QFuture<CheckOutcome> checking = started.checked;
            const CheckOutcome checked = co_await std::move(checking);
            if (checked.second)
                std::rethrow_exception(checked.second);
            // The worker keeps the answer for every sale; damage a write met meanwhile stands.
            auto keep = [found = checked.first](Connection &c) {
                if (!c.knownDamage())
                    c.knownDamage() = found;
                return *c.knownDamage();
            };
            damage = co_await db.run(std::move(keep));
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::database, u"The database could not be checked"_s, AppLog::describe(e));
        co_return QString();
    }
    if (!damage.isEmpty())
        AppLog::e(LogTag::database, u"The database file is damaged"_s, damage);
    co_return damage;
}

QCoro::Task<std::optional<Cause>> probeWrite(AppDatabase &db)
{
    auto probe = [](Connection &c) {
        c.execute(u"BEGIN IMMEDIATE;"_s);
        try {
            Statement version = c.query(u"PRAGMA user_version;"_s);
            version.executeStep();
            const qint64 current = version.getInt64(0);
            version.reset();
            c.execute(u"PRAGMA user_version = %1;"_s.arg(current));
        } catch (...) {
            try {
                c.execute(u"ROLLBACK;"_s);
            } catch (const std::exception &) {
                // The failed write may already have ended the transaction.
            }
            throw;
        }
        c.execute(u"ROLLBACK;"_s);
    };
    try {
        co_await db.run(std::move(probe));
    } catch (const std::exception &e) {
        const Cause cause = causeOf(e);
        AppLog::w(LogTag::database, u"The database cannot be written"_s, AppLog::describe(e));
        co_return cause;
    }
    co_return std::nullopt;
}

} // namespace DatabaseFailure
