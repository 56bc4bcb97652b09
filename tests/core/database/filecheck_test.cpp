#include <gtest/gtest.h>

#include <QFile>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "core/database/databasefailure.h"
#include "core/database/dbseeder.h"
#include "damagedfile.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A seeded shop with a few bills, closed, as the next start finds it.
void writeShop(DbFixture &f)
{
    await(DbSeeder::seed(*f.db));
    await(f.db->close());
    RawDb raw(f.path);
    for (int n = 1; n <= 3; ++n)
        raw.exec(u"INSERT INTO bills (bill_date_time, total_amount, tax_amount, discount_amount, payment_mode, "
                 "bill_number) VALUES (1772870400, 100, 0, 0, 'Cash', %1)"_s.arg(n));
}

// Why a write through writeToSoundFile was refused; none when it went through.
std::optional<DatabaseFailure::Cause> refusalOfAWrite(AppDatabase &db)
{
    auto write = [](Connection &c) {
        DatabaseFailure::writeToSoundFile(
            c, [&] { c.execute(u"INSERT INTO categories (name, created_at) VALUES ('Gifts', 0)"_s); });
    };
    try {
        await(db.transaction(std::move(write)));
    } catch (const std::exception &e) {
        return DatabaseFailure::causeOf(e);
    }
    return std::nullopt;
}

} // namespace

// The quick check finds the damage in a table's page, whether SQLite can still read the page or
// refuses it; a write is then refused for it before it starts, and nothing reaches the file. The
// finding belongs to the file: a database opened on a sound one (a restore) writes again.
TEST(DatabaseFileCheck, ADamagedTableIsFoundAndRefusesWritesUntilTheFileIsReplaced)
{
    struct Case
    {
        const char *name;
        const char *table;
        DamagedPart part;
    };
    const Case cases[] = {
        {"items, page header", "items", DamagedPart::pageHeader},
        {"bills, their rows", "bills", DamagedPart::rows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbFixture f;
        writeShop(f);
        const QString soundCopy = f.path + u".sound"_s;
        ASSERT_TRUE(QFile::copy(f.path, soundCopy));
        ASSERT_TRUE(damageTablePage(f.path, QString::fromLatin1(c.table), c.part));
        const QByteArray damaged = fileHash(f.path);

        f.reopen();
        const QString found = await(DatabaseFailure::findDamage(*f.db));
        EXPECT_FALSE(found.isEmpty());
        EXPECT_EQ(refusalOfAWrite(*f.db), DatabaseFailure::Cause::damaged);
        // Asked again, the answer stands without another check.
        EXPECT_EQ(await(DatabaseFailure::findDamage(*f.db)), found);
        await(f.db->close());
        EXPECT_EQ(fileHash(f.path), damaged);
        EXPECT_FALSE(QFile::exists(f.path + u"-journal"_s));

        // The restore's new file, under a new database.
        ASSERT_TRUE(QFile::remove(f.path));
        ASSERT_TRUE(QFile::copy(soundCopy, f.path));
        f.reopen();
        EXPECT_EQ(refusalOfAWrite(*f.db), std::nullopt);
        EXPECT_EQ(await(DatabaseFailure::findDamage(*f.db)), QString());
    }
}

// A write that meets damage SQLite reports is refused for it, and so is every write after it on
// that database, even where the quick check had found the file sound.
TEST(DatabaseFileCheck, DamageMetByAWriteIsNamedAndKept)
{
    EXPECT_EQ(DatabaseFailure::causeOf(DatabaseException(u"malformed"_s, SQLITE_CORRUPT)),
              DatabaseFailure::Cause::damaged);
    EXPECT_EQ(DatabaseFailure::causeOf(DatabaseException(u"not a database"_s, SQLITE_NOTADB)),
              DatabaseFailure::Cause::damaged);
    EXPECT_EQ(DatabaseFailure::sentence(DatabaseFailure::Cause::damaged), u"The database is damaged"_s);

    DbFixture f;
    writeShop(f);
    f.reopen();
    ASSERT_EQ(await(DatabaseFailure::findDamage(*f.db)), QString());
    auto meetsDamage = [](Connection &c) {
        DatabaseFailure::writeToSoundFile(
            c, [] { throw DatabaseException(u"database disk image is malformed"_s, SQLITE_CORRUPT); });
    };
    EXPECT_THROW(await(f.db->run(std::move(meetsDamage))), DatabaseException);
    EXPECT_EQ(refusalOfAWrite(*f.db), DatabaseFailure::Cause::damaged);
    EXPECT_EQ(await(DatabaseFailure::findDamage(*f.db)), u"database disk image is malformed"_s);
}

// Every pool thread held until let go, so that a quick check started meanwhile cannot run.
class HeldPool
{
public:
    HeldPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([this] {
                while (!m_released)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
    }
    ~HeldPool()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    void release() { m_released = true; }

private:
    std::atomic<bool> m_released{false};
};

// Nothing goes into a file known to be damaged, whatever road the write takes and however the
// damage became known: start-up's quick check (answered, or still under way when the write comes)
// or a read that met it. Writes that never commit, as start-up's write check, are left alone.
TEST(DatabaseFileCheck, NoWriteReachesAFileKnownToBeDamaged)
{
    enum class KnownBy { checkAnswered, checkUnderWay, aRead };
    struct Case
    {
        const char *name;
        KnownBy knownBy;
        std::function<void(Connection &)> write;
        bool saysWhy = true; // raw SQL gets SQLite's own refusal of the commit
    };
    const auto insertCategory = [](Connection &c) {
        c.execute(u"INSERT INTO categories (name, created_at) VALUES ('Gifts', 0)"_s);
    };
    const Case cases[] = {
        {"checked at start, a statement", KnownBy::checkAnswered, insertCategory},
        {"checked at start, a table write in a transaction", KnownBy::checkAnswered,
         [](Connection &c) { c.transaction([&] { c.categories().insert(CategoriesCompanion::insert(u"Gifts"_s)); }); }},
        {"checked at start, raw SQL past the statements", KnownBy::checkAnswered,
         [](Connection &c) {
             const int rc = sqlite3_exec(c.handle(), "INSERT INTO categories (name, created_at) VALUES ('Gifts', 0)",
                                         nullptr, nullptr, nullptr);
             if (rc != SQLITE_OK)
                 throw DatabaseException(u"refused"_s, rc);
         },
         false},
        {"a check under way", KnownBy::checkUnderWay, insertCategory},
        {"met by an earlier read", KnownBy::aRead, insertCategory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbFixture f;
        writeShop(f);
        ASSERT_TRUE(damageTablePage(f.path, u"items"_s, DamagedPart::pageHeader));
        const QByteArray damaged = fileHash(f.path);
        f.reopen();

        std::optional<HeldPool> pool;
        std::optional<QCoro::Task<QString>> check;
        switch (c.knownBy) {
        case KnownBy::checkAnswered:
            ASSERT_FALSE(await(DatabaseFailure::findDamage(*f.db)).isEmpty());
            // Start-up's write check still finds the way a write would take open.
            EXPECT_EQ(await(DatabaseFailure::probeWrite(*f.db)), std::nullopt);
            break;
        case KnownBy::checkUnderWay:
            pool.emplace();
            check.emplace(DatabaseFailure::findDamage(*f.db));
            break;
        case KnownBy::aRead: {
            auto read = [](Connection &conn) { return conn.items().all(); };
            EXPECT_THROW(await(f.db->run(std::move(read))), DatabaseException);
            break;
        }
        }
        QCoro::Task<> writing = f.db->run(c.write);
        if (pool)
            pool->release();
        try {
            await(std::move(writing));
            ADD_FAILURE() << "the write went through";
        } catch (const DatabaseException &e) {
            if (c.saysWhy) {
                EXPECT_EQ(DatabaseFailure::causeOf(e), DatabaseFailure::Cause::damaged) << e.what();
            }
        }
        if (check) {
            EXPECT_FALSE(await(std::move(*check)).isEmpty());
        }
        await(f.db->close());
        EXPECT_EQ(fileHash(f.path), damaged);
        EXPECT_FALSE(QFile::exists(f.path + u"-journal"_s));
    }
}

// The quick check reads the whole file, on a read-only connection of its own: a read queued on the
// worker meanwhile is answered before it ends, and the writes still take its answer.
TEST(DatabaseFileCheck, ReadsGoOnWhileTheCheckRuns)
{
    DbFixture f;
    writeShop(f);
    f.reopen();
    // The check cannot end before it is let through.
    HeldPool pool;
    QCoro::Task<QString> check = DatabaseFailure::findDamage(*f.db);
    auto countBills = [](Connection &c) {
        Statement s = c.prepare(u"SELECT COUNT(*) FROM bills"_s);
        s.executeStep();
        return s.getInt64(0);
    };
    const qint64 bills = await(f.db->run(std::move(countBills)));
    const bool checkEndedFirst = check.isReady();
    pool.release();
    EXPECT_EQ(bills, 3);
    EXPECT_FALSE(checkEndedFirst);
    EXPECT_EQ(await(std::move(check)), QString());
    EXPECT_EQ(refusalOfAWrite(*f.db), std::nullopt);
}
