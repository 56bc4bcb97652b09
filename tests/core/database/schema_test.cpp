/*
 * Checks that the schema the app creates matches a hand-written copy of the file format, and how
 * `AppDatabase` opens, upgrades and guards its SQLite file. Most tests build a `DbFixture` and
 * call `open()`. They drop the app's handle with `db.reset()`, then use `RawDb` to inspect or
 * alter the file directly, bypassing the app's own open path. `fileHash` snapshots show when an
 * open must leave the file byte-for-byte unchanged. The last tests cover the provider's caching,
 * the queueing of jobs, capture lifetimes, propagation of job errors and `close()`.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <iterator>

#include <sys/stat.h>

#include "core/database/schema.h"
#include "core/platform/channels.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// sqlite_schema keeps the statement without IF NOT EXISTS and without the final semicolon.
QString stored(QString statement)
{
    // Example: "CREATE TABLE IF NOT EXISTS t (x);" becomes "CREATE TABLE t (x)". `chop(1)` removes
    // exactly one trailing character, so every statement must end in its semicolon.
    statement.replace(u"IF NOT EXISTS "_s, QString());
    statement.chop(1);
    return statement;
}

// The schema as the file format defines it, written out by hand column by column: a change of the
// table descriptions that alters what SQLite stores shows here, not only in their own output.
// "{id}" is the id of a live table and "{now}" the insert-time default of a date-time.
struct PinnedEntity
{
    // Name under which the entity appears in the `name` column of `sqlite_schema`; the test looks
    // up stored text by this key.
    const char *name;
    // Exact stored text, except that the `{id}` and `{now}` placeholders are expanded by
    // `pinnedSql` before any comparison.
    const char *sql;
};
// The order must be the one `Schema::createStatements()` returns, because the test pairs entries
// by index: the 14 tables first, then the 3 indexes. The two archived tables spell out their id
// column and carry no `REFERENCES`, unlike their live counterparts.
const PinnedEntity
    kPinnedSchema[] =
        {
            {"categories",
             R"(CREATE TABLE "categories" ({id}, "name" TEXT NOT NULL, "image_path" TEXT NULL, "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "created_at" INTEGER NOT NULL {now}))"},
            {"items",
             R"(CREATE TABLE "items" ({id}, "name" TEXT NOT NULL, "code" TEXT NULL, "category_id" INTEGER NOT NULL REFERENCES categories (id), "price" REAL NOT NULL, "tax_percent" REAL NOT NULL DEFAULT 0.0, "discount_percent" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "hsn_code" TEXT NULL, "image_path" TEXT NULL, "stock_qty" INTEGER NOT NULL DEFAULT 0, "unlimited_stock" INTEGER NOT NULL DEFAULT 0 CHECK ("unlimited_stock" IN (0, 1)), "is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), "sort_order" INTEGER NOT NULL DEFAULT 0, "price_includes_tax" INTEGER NOT NULL DEFAULT 0 CHECK ("price_includes_tax" IN (0, 1))))"},
            {"customers",
             R"(CREATE TABLE "customers" ({id}, "name" TEXT NOT NULL, "phone" TEXT NOT NULL, "email" TEXT NULL, "address" TEXT NULL, "notes" TEXT NULL, "total_spend" REAL NOT NULL DEFAULT 0.0, "visit_count" INTEGER NOT NULL DEFAULT 0, "created_at" INTEGER NOT NULL {now}))"},
            {"bills",
             R"(CREATE TABLE "bills" ({id}, "bill_date_time" INTEGER NOT NULL {now}, "total_amount" REAL NOT NULL, "tax_amount" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "payment_mode" TEXT NOT NULL, "customer_name" TEXT NULL, "customer_phone" TEXT NULL, "customer_id" INTEGER NULL REFERENCES customers (id), "original_bill_id" INTEGER NULL REFERENCES bills (id), "is_modified" INTEGER NOT NULL DEFAULT 0 CHECK ("is_modified" IN (0, 1)), "modified_at" INTEGER NULL, "bill_number" INTEGER NULL))"},
            {"bill_items",
             R"(CREATE TABLE "bill_items" ({id}, "bill_id" INTEGER NOT NULL REFERENCES bills (id) ON DELETE CASCADE, "item_id" INTEGER NULL REFERENCES items (id), "item_name" TEXT NOT NULL, "item_price" REAL NOT NULL, "tax_percent" REAL NOT NULL, "discount_percent" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "hsn_code" TEXT NULL, "quantity" INTEGER NOT NULL, "total" REAL NOT NULL))"},
            {"archived_bills",
             R"(CREATE TABLE "archived_bills" ("id" INTEGER NOT NULL, "bill_date_time" INTEGER NOT NULL, "total_amount" REAL NOT NULL, "tax_amount" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "payment_mode" TEXT NOT NULL, "customer_name" TEXT NULL, "customer_phone" TEXT NULL, "customer_id" INTEGER NULL, "original_bill_id" INTEGER NULL, "is_modified" INTEGER NOT NULL DEFAULT 0 CHECK ("is_modified" IN (0, 1)), "modified_at" INTEGER NULL, "bill_number" INTEGER NULL, PRIMARY KEY ("id")))"},
            {"archived_bill_items",
             R"(CREATE TABLE "archived_bill_items" ("id" INTEGER NOT NULL, "bill_id" INTEGER NOT NULL, "item_id" INTEGER NULL, "item_name" TEXT NOT NULL, "item_price" REAL NOT NULL, "tax_percent" REAL NOT NULL, "discount_percent" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "hsn_code" TEXT NULL, "quantity" INTEGER NOT NULL, "total" REAL NOT NULL, PRIMARY KEY ("id")))"},
            {"quotations",
             R"(CREATE TABLE "quotations" ({id}, "title" TEXT NOT NULL, "created_at" INTEGER NOT NULL {now}, "valid_until" INTEGER NULL, "total_amount" REAL NOT NULL, "tax_amount" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "customer_name" TEXT NULL, "customer_phone" TEXT NULL, "customer_id" INTEGER NULL REFERENCES customers (id), "converted_bill_id" INTEGER NULL REFERENCES bills (id)))"},
            {"quotation_items",
             R"(CREATE TABLE "quotation_items" ({id}, "quotation_id" INTEGER NOT NULL REFERENCES quotations (id) ON DELETE CASCADE, "item_id" INTEGER NULL REFERENCES items (id), "item_name" TEXT NOT NULL, "item_price" REAL NOT NULL, "tax_percent" REAL NOT NULL DEFAULT 0.0, "discount_percent" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, "hsn_code" TEXT NULL, "quantity" INTEGER NOT NULL, "total" REAL NOT NULL))"},
            {"sales_returns",
             R"(CREATE TABLE "sales_returns" ({id}, "return_date_time" INTEGER NOT NULL {now}, "original_bill_id" INTEGER NULL, "refund_total" REAL NOT NULL, "refund_tax" REAL NOT NULL DEFAULT 0.0, "payment_mode" TEXT NOT NULL DEFAULT 'Cash', "notes" TEXT NULL))"},
            {"sales_return_items",
             R"(CREATE TABLE "sales_return_items" ({id}, "return_id" INTEGER NOT NULL REFERENCES sales_returns (id) ON DELETE CASCADE, "item_id" INTEGER NOT NULL REFERENCES items (id), "item_name" TEXT NOT NULL, "quantity" INTEGER NOT NULL, "line_total" REAL NOT NULL, "hsn_code" TEXT NULL, "tax_percent" REAL NOT NULL DEFAULT 0.0))"},
            {"suppliers",
             R"(CREATE TABLE "suppliers" ({id}, "name" TEXT NOT NULL, "phone" TEXT NULL, "notes" TEXT NULL, "created_at" INTEGER NOT NULL {now}))"},
            {"purchase_orders",
             R"(CREATE TABLE "purchase_orders" ({id}, "supplier_id" INTEGER NOT NULL REFERENCES suppliers (id), "created_at" INTEGER NOT NULL {now}, "status" TEXT NOT NULL DEFAULT 'draft', "received_at" INTEGER NULL))"},
            {"purchase_order_lines",
             R"(CREATE TABLE "purchase_order_lines" ({id}, "purchase_order_id" INTEGER NOT NULL REFERENCES purchase_orders (id) ON DELETE CASCADE, "item_id" INTEGER NOT NULL REFERENCES items (id), "quantity" INTEGER NOT NULL, "unit_cost" REAL NOT NULL DEFAULT 0.0))"},
            {"idx_bills_bill_date_time", "CREATE INDEX idx_bills_bill_date_time ON bills (bill_date_time)"},
            {"idx_archived_bills_bill_date_time",
             "CREATE INDEX idx_archived_bills_bill_date_time ON archived_bills (bill_date_time)"},
            {"idx_quotations_created", "CREATE INDEX idx_quotations_created ON quotations (created_at)"},
};

// `replace` edits the temporary in place and returns it, so the two calls chain. Because `{now}`
// expands to "DEFAULT (...)", a pinned "INTEGER NOT NULL {now}" ends up as "... NOT NULL DEFAULT
// (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))", a default in whole Unix seconds.
QString pinnedSql(const PinnedEntity &e)
{
    return QString::fromUtf8(e.sql)
        .replace(u"{id}"_s, u"\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"_s)
        .replace(u"{now}"_s, u"DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"_s);
}

} // namespace

TEST(Schema, StoredCreateTextOfEveryTableAndIndexIsThePinnedOne)
{
    // Fails the build when a table or index is added without a pinned entry, before any runtime
    // check.
    static_assert(std::size(kPinnedSchema) == tableCount + std::size(Schema::indexes));
    const QStringList statements = Schema::createStatements();
    // `ASSERT` rather than `EXPECT`, so the loop below never indexes past the end of
    // `kPinnedSchema`.
    ASSERT_EQ(statements.size(), qsizetype(std::size(kPinnedSchema)));
    DbFixture f;
    f.open();
    QHash<QString, QString> storedByName;
    // Name and SQL are joined with '|'. `section(u'|', 1)` takes everything after the first bar,
    // so a bar inside the SQL text would stay intact. The query also returns rows such as
    // `sqlite_sequence`, which are simply never looked up.
    for (const QString &row : RawDb(f.path).rows(u"SELECT name || '|' || sql FROM sqlite_schema"_s))
        storedByName.insert(row.section(u'|', 0, 0), row.section(u'|', 1));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const PinnedEntity &e = kPinnedSchema[i];
        SCOPED_TRACE(e.name);
        const QString pinned = pinnedSql(e);
        // Creation walks the entities in this order; the file keeps each text as written.
        EXPECT_EQ(stored(statements[i]), pinned);
        // Compares what the file actually holds, looked up by name, so a reordering and a change
        // of stored text show up as separate failures.
        EXPECT_EQ(storedByName.value(QString::fromUtf8(e.name)), pinned);
    }
}

TEST(Schema, FreshFileGetsFourteenTablesThreeIndexesAtVersion14)
{
    DbFixture f;
    // Constructing the fixture alone must not create the file.
    EXPECT_FALSE(QFile::exists(f.path)); // nothing happens before the first statement
    f.open();
    RawDb raw(f.path);
    QStringList expected;
    for (const QString &s : Schema::createStatements())
        expected << stored(s);
    // The open indexes come after the creation statements, so the fresh file's `rowid` order is
    // creation order, then open indexes.
    for (const Schema::Index &index : Schema::openIndexes)
        expected << stored(index.createStatement(true));
    // `NOT LIKE 'sqlite_%'` drops SQLite's internal rows, such as the sequence table that
    // `AUTOINCREMENT` creates.
    EXPECT_EQ(raw.rows(u"SELECT sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"_s), expected);
    EXPECT_EQ(raw.value(u"PRAGMA user_version"_s), u"14"_s);
    EXPECT_EQ(await(f.db->run([](Connection &c) {
                  auto q = c.query(u"PRAGMA foreign_keys"_s);
                  q.executeStep();
                  return q.getInt64(0);
              })),
              0);
}

TEST(Schema, SecondOpenRunsNoSchemaStatement)
{
    DbFixture f;
    f.open();
    // Releases the app's handle so `RawDb` can change the file and the hash is taken of a closed
    // file.
    f.db.reset();
    {
        // A statement of the creation step would bring these back.
        RawDb raw(f.path);
        // Both objects come from the creation list, not from `Schema::openIndexes`, so a second
        // open must not recreate them.
        raw.exec(u"DROP INDEX idx_quotations_created; DROP TABLE suppliers;"_s);
    }
    const QByteArray before = fileHash(f.path);
    f.reopen();
    f.open();
    f.db.reset();
    // Equal hashes mean the reopen wrote nothing at all, not even the user version.
    EXPECT_EQ(fileHash(f.path), before);
    RawDb raw(f.path);
    EXPECT_EQ(raw.value(u"SELECT COUNT(*) FROM sqlite_schema WHERE name IN ('idx_quotations_created', 'suppliers')"_s),
              u"0"_s);
}

TEST(Schema, AVersion14FileWithoutTheOpenIndexesGainsThemAndKeepsVersionAndRows)
{
    DbFixture f;
    f.open();
    f.db.reset();
    // These four names are the open indexes that the next open is expected to add.
    const QString openIndexes = u"SELECT COUNT(*) FROM sqlite_schema WHERE name IN ('idx_bill_items_bill_id', "
                                u"'idx_archived_bill_items_bill_id', "
                                "'idx_bills_bill_number', 'idx_archived_bills_bill_number')"_s;
    // Produces "bills/bill_items", e.g. "1/1", so a single value checks that both tables kept
    // their rows.
    const QString rows = u"SELECT (SELECT COUNT(*) FROM bills) || '/' || (SELECT COUNT(*) FROM bill_items)"_s;
    {
        // A file as earlier builds wrote it: version 14, none of these indexes, one bill with a line.
        RawDb raw(f.path);
        raw.exec(
            u"DROP INDEX idx_bill_items_bill_id; DROP INDEX idx_archived_bill_items_bill_id;"
            "DROP INDEX idx_bills_bill_number; DROP INDEX idx_archived_bills_bill_number;"
            "INSERT INTO bills (id, bill_date_time, total_amount, payment_mode) VALUES (1, 0, 10, 'Cash');"
            "INSERT INTO bill_items (bill_id, item_name, item_price, tax_percent, quantity, total) VALUES (1, 'Tea', 10, 0, 1, 10);"_s);
        // Confirms the setup took effect before the reopen is tested.
        ASSERT_EQ(raw.value(openIndexes), u"0"_s);
        ASSERT_EQ(raw.value(rows), u"1/1"_s);
    }
    f.reopen();
    f.open();
    f.db.reset();
    RawDb raw(f.path);
    // All four are back, while the version stays 14 and the rows survive; adding them is not
    // treated as a migration.
    EXPECT_EQ(raw.value(openIndexes), u"4"_s);
    EXPECT_EQ(raw.value(u"PRAGMA user_version"_s), u"14"_s);
    EXPECT_EQ(raw.value(rows), u"1/1"_s);
}

TEST(Schema, TheDatabaseFileIsPrivate)
{
    // Yields only the permission bits, or 0 when `stat` fails, so a missing path can never match
    // 0600 or 0700.
    const auto modeOf = [](const QString &path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
    };
    // A fresh file, in a folder that does not exist yet.
    QTemporaryDir dir;
    // The "shop" folder does not exist yet; opening must create it with mode 0700.
    const QString path = dir.filePath(u"shop/pos_zembira.sqlite"_s);
    {
        AppDatabase db(path);
        // An empty job is enough to force the open, since the file is created on the first
        // statement.
        await(db.run([](Connection &) {}));
    }
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dir.filePath(u"shop"_s)), 0700u);
    // A file an earlier build left readable by everyone is tightened at open.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    {
        AppDatabase db(path);
        await(db.run([](Connection &) {}));
    }
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(Schema, NewerFileIsRefusedAndLeftAlone)
{
    DbFixture f;
    {
        RawDb raw(f.path);
        // Version 15 is one above the 14 this code writes; the table just makes the file a real,
        // non-empty database.
        raw.exec(u"CREATE TABLE future (x INTEGER); PRAGMA user_version = 15;"_s);
    }
    const QByteArray before = fileHash(f.path);
    // The first job triggers the open, which refuses the file. The error must name the condition
    // and the found version.
    const QString error = errorOf(f.db->run([](Connection &) {}));
    EXPECT_TRUE(error.contains(u"newer version"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"15"_s));
    // Every later statement fails the same way.
    EXPECT_EQ(errorOf(f.db->run([](Connection &) {})), error);
    f.db.reset();
    // The refused file is not modified in any way.
    EXPECT_EQ(fileHash(f.path), before);
}

TEST(Schema, UnopenableFileFailsEveryStatement)
{
    QTemporaryDir dir;
    // A directory where the file should be: SQLite cannot open it.
    const QString path = dir.filePath(u"pos_zembira.sqlite"_s);
    // `mkpath` creates a directory at the file's own path.
    QDir().mkpath(path);
    AppDatabase db(path);
    EXPECT_FALSE(errorOf(db.run([](Connection &) {})).isEmpty());
    // The second job fails too, so a failed open is not retried into success.
    EXPECT_FALSE(errorOf(db.run([](Connection &) {})).isEmpty());
}

TEST(AppDatabaseProvider, OpensTheDocumentsFileAndIsKeptUntilInvalidated)
{
    TestEnv env;
    // Reading the provider must not touch the disk; the file appears only after the first
    // statement runs.
    const auto db = env.container().read(appDatabaseProvider);
    // Reading twice yields the same instance, so the provider caches it.
    EXPECT_EQ(env.container().read(appDatabaseProvider), db);
    const QString file = QDir(env.plugins().documentsDir).filePath(u"pos_zembira.sqlite"_s);
    EXPECT_FALSE(QFile::exists(file));
    await(db->run([](Connection &c) { c.categories().insert(CategoriesCompanion::insert(u"Tea"_s)); }));
    EXPECT_TRUE(QFile::exists(file));
    // The old instance is closed before invalidation, so the fresh one opens the file alone.
    await(db->close());
    env.container().invalidate(appDatabaseProvider);
    const auto fresh = env.container().read(appDatabaseProvider);
    EXPECT_NE(fresh, db);
    // A count of 1 shows the fresh instance opened the same documents file and sees the earlier
    // insert.
    EXPECT_EQ(await(fresh->run([](Connection &c) { return c.categories().all().size(); })), 1);
}

TEST(AppDatabaseProvider, MissingDocumentsDirectoryFailsEveryStatement)
{
    TestEnv env;
    // Without the path channel there is no documents directory. Each statement must then fail with
    // the same error that the first failure produced.
    env.plugins().unregister(Channels::pathProvider);
    const auto db = env.container().read(appDatabaseProvider);
    const QString first = errorOf(db->run([](Connection &) {}));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(errorOf(db->run([](Connection &) {})), first);
}

TEST(AppDatabase, StatementsKeepTheirOrderAndResultsComeBack)
{
    DbFixture f;
    // Issued together before the file is open: they run in the order given.
    auto a = f.db->run([](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(u"A"_s)); });
    auto b = f.db->run([](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(u"B"_s)); });
    // Awaiting `b` first still gives it id 2: jobs run in the order they were issued, not the
    // order they are awaited.
    EXPECT_EQ(await(std::move(b)), 2);
    EXPECT_EQ(await(std::move(a)), 1);
    // An exception of the job reaches the awaiting caller.
    EXPECT_EQ(errorOf(f.db->run([](Connection &) -> int { throw std::runtime_error("boom"); })), u"boom"_s);
}

TEST(AppDatabase, JobsReleaseTheirCapturesOnce)
{
    DbFixture f;
    auto token = std::make_shared<int>(7);
    // `token` is captured by value in `read`; its use count shows whether any job kept a copy.
    auto body = [&]() -> QCoro::Task<int> {
        auto read = [token](Connection &) { return *token; };
        const int a = co_await f.db->run(read);
        // `run` receives a copy of `read`, while `transaction` receives the lambda moved in.
        const int b = co_await f.db->transaction(std::move(read));
        co_await f.db->customStatement(u"PRAGMA user_version"_s);
        co_return a + b;
    };
    // 7 read by `run` plus 7 read by `transaction`. This 14 is unrelated to the schema version.
    EXPECT_EQ(await(body()), 14);
    // A count of 1 means only the test's own pointer remains, so neither job path kept a capture.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(AppDatabase, CloseEndsTheDatabase)
{
    DbFixture f;
    f.open();
    await(f.db->close());
    EXPECT_TRUE(f.db->isClosed());
    // After `close`, jobs fail with an error mentioning "closed"; nothing reopens the file.
    EXPECT_TRUE(errorOf(f.db->run([](Connection &) {})).contains(u"closed"_s));
}
