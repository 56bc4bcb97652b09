/*
 * Checks which writes re-run which query watchers and what tablesUpdated reports. CountWatch keeps
 * a COUNT(*) query on one table through db.watch and counts each result it delivers. settle queues
 * a no-op job behind every pending re-run and then processes events, so counts read afterwards are
 * final. The tests cover writes that do or do not change rows, transactions and savepoints, early
 * hand-over with announceUpdates, the closing of reported tables over cascades, seeding, closing,
 * and the rows named per table, which fall back to the whole table after a bulk delete or past
 * ChangedRows::limit.
 */
#include <gtest/gtest.h>

#include "core/database/dbseeder.h"
#include "dbtestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A watcher of one table's row count, with the number of results it has delivered.
struct CountWatch
{
    std::unique_ptr<QueryWatcher<qint64>> watcher;
    int runs = 0;

    CountWatch(AppDatabase &db, TableId table)
    {
        const QString sql = u"SELECT COUNT(*) FROM \"%1\""_s.arg(QString::fromLatin1(tableName(table)));
        // The watcher is tied to one table, so only reports naming that table re-run the query.
        watcher = db.watch(
            [sql](Connection &c) {
                auto q = c.query(sql);
                q.executeStep();
                return q.getInt64(0);
            },
            table);
        // The lambda captures this, so the struct must stay where it was built while the watcher
        // lives. The first delivery after creation counts too, which is why runs is 1 after the
        // first settle.
        QObject::connect(watcher.get(), &Notifier::changed, watcher.get(), [this] { ++runs; });
    }
    // The value is dereferenced unchecked, so call this only after a result has been delivered.
    qint64 count() const { return *watcher->value().value; }
};

struct Notifications : ::testing::Test
{
    DbFixture f;
    AppDatabase &db() { return *f.db; }

    // Waits until every re-run caused so far has delivered: they were queued before this job.
    void settle()
    {
        await(db().run([](Connection &) {}));
        processEvents();
    }
    // Writes a bill and one line for it, touching both bills and bill_items.
    qint64 insertBill(Connection &c)
    {
        BillsCompanion bill;
        bill.totalAmount = 5.0;
        bill.paymentMode = u"Cash"_s;
        const qint64 id = c.bills().insert(bill);
        BillItemsCompanion line;
        line.billId = id;
        line.itemName = u"Tea"_s;
        line.itemPrice = 5.0;
        line.taxPercent = 0.0;
        line.quantity = 1;
        line.total = 5.0;
        c.billItems().insert(line);
        return id;
    }
};

} // namespace

TEST_F(Notifications, WritesReachTheWatchersOfWhatTheyTouched)
{
    CountWatch bills(db(), TableId::Bills);
    CountWatch lines(db(), TableId::BillItems);
    CountWatch items(db(), TableId::Items);
    settle();
    // This first run is the watcher's initial result, delivered before any write.
    ASSERT_EQ(bills.runs, 1);
    EXPECT_EQ(bills.count(), 0);

    struct Step
    {
        const char *what;
        std::function<void(Connection &)> write;
        int billRuns, lineRuns;
    };
    // Each step gives the re-runs it should cause: an update or delete that changes no row causes
    // none, and raw SQL through execute reports no table, so it causes none either.
    const Step steps[] = {
        {"insert a bill",
         [](Connection &c) {
             BillsCompanion b;
             b.totalAmount = 1.0;
             b.paymentMode = u"Cash"_s;
             c.bills().insert(b);
         },
         1, 0},
        {"update matching no row",
         [](Connection &c) { c.bills().update(BillsCompanion{.taxAmount = 1.0}, Where::byId(99)); }, 0, 0},
        {"raw SQL", [](Connection &c) { c.execute(u"UPDATE bills SET tax_amount = 2.0"_s); }, 0, 0},
        {"update matching a row",
         [](Connection &c) { c.bills().update(BillsCompanion{.taxAmount = 1.0}, Where::byId(1)); }, 1, 0},
        // The cascade: bill_items is told of a bill deletion even though foreign keys are off.
        {"delete the bill", [](Connection &c) { c.bills().deleteById(1); }, 1, 1},
        {"delete nothing", [](Connection &c) { c.bills().deleteById(1); }, 0, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Counts are taken as differences, so each step is judged alone.
        const int b0 = bills.runs, l0 = lines.runs;
        await(db().run(s.write));
        settle();
        EXPECT_EQ(bills.runs - b0, s.billRuns);
        EXPECT_EQ(lines.runs - l0, s.lineRuns);
    }
    // No step touched items, so its watcher ran only once; the bill inserted first is deleted
    // later, leaving a count of 0.
    EXPECT_EQ(items.runs, 1);
    EXPECT_EQ(bills.count(), 0);
}

TEST_F(Notifications, TransactionsDeliverOnceAfterCommitAndNothingOnRollback)
{
    CountWatch bills(db(), TableId::Bills);
    CountWatch lines(db(), TableId::BillItems);
    settle();
    // Three bills in one transaction re-run each watcher once, after the commit: runs goes from 1
    // to 2.
    await(db().transaction([this](Connection &c) {
        for (int i = 0; i < 3; ++i)
            insertBill(c);
    }));
    settle();
    EXPECT_EQ(bills.runs, 2);
    EXPECT_EQ(lines.runs, 2);
    EXPECT_EQ(bills.count(), 3);

    // The throw rolls the transaction back, so no watcher re-runs and the count stays at 3.
    EXPECT_FALSE(errorOf(db().transaction([this](Connection &c) {
                     insertBill(c);
                     throw std::runtime_error("checkout failed");
                 })).isEmpty());
    settle();
    EXPECT_EQ(bills.runs, 2);
    EXPECT_EQ(bills.count(), 3);

    // A savepoint rolled back inside a committed transaction drops only its own reports.
    await(db().transaction([this](Connection &c) {
        try {
            c.transaction([&] {
                insertBill(c);
                throw std::runtime_error("inner");
            });
        } catch (const std::runtime_error &) {
        }
    }));
    settle();
    EXPECT_EQ(bills.runs, 2);
    EXPECT_EQ(bills.count(), 3);
}

// A job that goes on writing after a commit its caller's screens wait for hands that commit's
// changes over at once, the rest when it ends; inside a transaction nothing is committed to hand.
TEST_F(Notifications, AnnouncedChangesArriveAheadOfTheRestOfTheJob)
{
    QList<TableSet> seen;
    QObject::connect(&db(), &AppDatabase::tablesUpdated, &db(), [&seen](const TableUpdates &u) { seen << u.tables(); });
    await(db().run([this](Connection &c) {
        // The expected list traces the order: Bills|BillItems from the first announce, then
        // Customers when the job ends, since the inner announce had nothing committed to hand
        // over.
        c.transaction([&] { insertBill(c); });
        c.announceUpdates();
        c.transaction([&] {
            c.customers().insert(CustomersCompanion::insert(u"Asha"_s, u"98450"_s));
            c.announceUpdates();
        });
    }));
    processEvents();
    EXPECT_EQ(seen, (QList<TableSet>{TableId::Bills | TableId::BillItems, TableId::Customers}));
}

TEST_F(Notifications, CascadeRulesCloseTheReportedSet)
{
    struct Case
    {
        TableUpdate reported;
        QList<TableId> tables;
    };
    const Case cases[] = {
        {{TableId::Bills, UpdateKind::Delete}, {TableId::Bills, TableId::BillItems}},
        {{TableId::Bills, UpdateKind::Unknown}, {TableId::Bills, TableId::BillItems}},
        {{TableId::Bills, UpdateKind::Insert}, {TableId::Bills}},
        {{TableId::Bills, UpdateKind::Update}, {TableId::Bills}},
        {{TableId::Quotations, UpdateKind::Delete}, {TableId::Quotations, TableId::QuotationItems}},
        {{TableId::SalesReturns, UpdateKind::Delete}, {TableId::SalesReturns, TableId::SalesReturnItems}},
        {{TableId::PurchaseOrders, UpdateKind::Delete}, {TableId::PurchaseOrders, TableId::PurchaseOrderLines}},
        {{TableId::Items, UpdateKind::Delete}, {TableId::Items}},
    };
    for (const Case &c : cases) {
        // The same update is passed twice. Closing adds the child table for a delete or unknown
        // change on a parent, so Bills gives Bills and BillItems, and duplicates are taken once,
        // so there is one update per table.
        const TableUpdates closed({c.reported, c.reported});
        EXPECT_EQ(closed.tables().tables(), c.tables);
        EXPECT_EQ(closed.updates().size(), c.tables.size()); // each change taken once
    }
}

TEST_F(Notifications, SeedingReachesItemWatchersOnceWithEveryItem)
{
    CountWatch items(db(), TableId::Items);
    settle();
    QList<qint64> seen;
    // Connected after the first settle, so the initial result is not recorded; a single 42 means
    // the seeder's inserts reached the watcher as one change, not one per item.
    QObject::connect(items.watcher.get(), &Notifier::changed, items.watcher.get(), [&] { seen << items.count(); });
    await(DbSeeder::seed(db()));
    settle();
    EXPECT_EQ(seen, QList<qint64>{42});
}

TEST_F(Notifications, ClosedDatabaseStopsWatchers)
{
    CountWatch bills(db(), TableId::Bills);
    settle();
    // After close no re-run happens, yet the watcher keeps the last result it delivered.
    await(db().close());
    processEvents();
    EXPECT_EQ(bills.runs, 1);
    EXPECT_TRUE(bills.watcher->value().hasData());
}

TEST_F(Notifications, WritesNameTheItemAndCustomerRowsTheyChanged)
{
    // The category and the two items are created before listening starts, so their reports are not
    // seen.
    const qint64 category = await(db().run([](Connection &c) {
        return c.categories().insert(CategoriesCompanion::insert(u"Drinks"_s));
    }));
    const auto [tea, coffee] = await(db().run([category](Connection &c) {
        return std::pair(c.items().insert(ItemsCompanion::insert(u"Tea"_s, category, 5.0)),
                         c.items().insert(ItemsCompanion::insert(u"Coffee"_s, category, 9.0)));
    }));
    settle();
    QList<TableUpdates> seen;
    QObject::connect(&db(), &AppDatabase::tablesUpdated, &db(), [&seen](const TableUpdates &u) { seen << u; });
    using Rows = std::optional<QList<qint64>>;
    struct Case
    {
        const char *what;
        std::function<void(Connection &)> write;
        // nullopt stands for the whole table; an empty list means the write named no rows of that
        // table.
        Rows items;
        Rows customers;
    };
    const Case cases[] = {
        // A raw write reports no table, yet its rows are named.
        {"stock lowered by raw SQL",
         [tea](Connection &c) { c.execute(u"UPDATE items SET stock_qty = stock_qty - 1 WHERE id = ?"_s, tea); },
         QList<qint64>{tea}, QList<qint64>{}},
        {"one row twice, another once",
         [tea, coffee](Connection &c) {
             c.transaction([&] {
                 // Tea is updated twice but is named once, next to coffee.
                 c.execute(u"UPDATE items SET price = 6 WHERE id = ?"_s, tea);
                 c.execute(u"UPDATE items SET price = 7 WHERE id = ?"_s, tea);
                 c.execute(u"UPDATE items SET price = 8 WHERE id = ?"_s, coffee);
             });
         },
         QList<qint64>{tea, coffee}, QList<qint64>{}},
        {"a rolled-back savepoint names nothing of its own",
         [tea, coffee](Connection &c) {
             c.transaction([&] {
                 c.execute(u"UPDATE items SET price = 5 WHERE id = ?"_s, tea);
                 try {
                     c.transaction([&] {
                         // This coffee update is undone with the savepoint, so only tea is named.
                         c.execute(u"UPDATE items SET price = 1 WHERE id = ?"_s, coffee);
                         throw std::runtime_error("inner");
                     });
                 } catch (const std::runtime_error &) {
                 }
             });
         },
         QList<qint64>{tea}, QList<qint64>{}},
        {"a customer added",
         [](Connection &c) { c.customers().insert(CustomersCompanion::insert(u"Asha"_s, u"98450"_s)); },
         QList<qint64>{}, QList<qint64>{1}},
        // SQLite empties a table without naming its rows: the whole table counts as changed.
        {"every item deleted",
         [](Connection &c) {
             c.execute(u"DELETE FROM items"_s);
             c.reportUpdate(TableId::Items, UpdateKind::Delete);
         },
         std::nullopt, QList<qint64>{}},
    };
    // Each case must cause exactly one tablesUpdated emission.
    for (const Case &k : cases) {
        seen.clear();
        await(db().run(k.write));
        processEvents();
        ASSERT_EQ(seen.size(), 1) << k.what;
        EXPECT_EQ(seen[0].changedRows(TableId::Items), k.items) << k.what;
        EXPECT_EQ(seen[0].changedRows(TableId::Customers), k.customers) << k.what;
    }

    // A write that fails names nothing, and more rows than are worth listing count as the whole table.
    seen.clear();
    // This rolled-back transaction must emit nothing: after both failures seen holds one emission,
    // and it names only juice.
    EXPECT_FALSE(errorOf(db().transaction([tea](Connection &c) {
                     c.execute(u"UPDATE items SET price = 2 WHERE id = ?"_s, tea);
                     throw std::runtime_error("checkout failed");
                 })).isEmpty());
    // A COMMIT that itself fails (a deferred foreign key) names nothing either, while what the job
    // wrote before that transaction is still named.
    qint64 juice = 0;
    EXPECT_FALSE(errorOf(db().run([category, &juice](Connection &c) {
                     // With foreign keys on and checks deferred, the line pointing at the missing
                     // bill 999999 fails only at COMMIT, which undoes Lassi; Juice was written
                     // before that transaction and stays named.
                     c.execute(u"PRAGMA foreign_keys = ON;"_s);
                     juice = c.items().insert(ItemsCompanion::insert(u"Juice"_s, category, 4.0));
                     c.transaction([&] {
                         c.execute(u"PRAGMA defer_foreign_keys = ON;"_s);
                         c.items().insert(ItemsCompanion::insert(u"Lassi"_s, category, 6.0));
                         c.execute(u"INSERT INTO bill_items (bill_id, item_name, item_price, tax_percent, "
                                   u"discount_percent, discount_amount, quantity, total) "
                                   u"VALUES (999999, 'x', 1, 0, 0, 0, 1, 1)"_s);
                     });
                 })).isEmpty());
    processEvents();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].changedRows(TableId::Items), QList<qint64>{juice});
    // foreign_keys is an SQLite per-connection setting, so it is switched back off for the rest of
    // the test.
    await(db().run([](Connection &c) { c.execute(u"PRAGMA foreign_keys = OFF;"_s); }));
    seen.clear();
    await(db().transaction([category](Connection &c) {
        // i runs from 0 to limit inclusive, one row past ChangedRows::limit, so Items reports
        // nullopt, the whole table.
        for (qsizetype i = 0; i <= ChangedRows::limit; ++i)
            c.items().insert(ItemsCompanion::insert(u"Item %1"_s.arg(i), category, 1.0));
    }));
    processEvents();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].changedRows(TableId::Items), std::nullopt);
}
