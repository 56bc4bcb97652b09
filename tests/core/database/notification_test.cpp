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
        watcher = db.watch(
            [sql](Connection &c) {
                auto q = c.query(sql);
                q.executeStep();
                return q.getInt64(0);
            },
            table);
        QObject::connect(watcher.get(), &Notifier::changed, watcher.get(), [this] { ++runs; });
    }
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
    ASSERT_EQ(bills.runs, 1);
    EXPECT_EQ(bills.count(), 0);

    struct Step
    {
        const char *what;
        std::function<void(Connection &)> write;
        int billRuns, lineRuns;
    };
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
        const int b0 = bills.runs, l0 = lines.runs;
        await(db().run(s.write));
        settle();
        EXPECT_EQ(bills.runs - b0, s.billRuns);
        EXPECT_EQ(lines.runs - l0, s.lineRuns);
    }
    EXPECT_EQ(items.runs, 1);
    EXPECT_EQ(bills.count(), 0);
}

TEST_F(Notifications, TransactionsDeliverOnceAfterCommitAndNothingOnRollback)
{
    CountWatch bills(db(), TableId::Bills);
    CountWatch lines(db(), TableId::BillItems);
    settle();
    await(db().transaction([this](Connection &c) {
        for (int i = 0; i < 3; ++i)
            insertBill(c);
    }));
    settle();
    EXPECT_EQ(bills.runs, 2);
    EXPECT_EQ(lines.runs, 2);
    EXPECT_EQ(bills.count(), 3);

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
    QObject::connect(items.watcher.get(), &Notifier::changed, items.watcher.get(), [&] { seen << items.count(); });
    await(DbSeeder::seed(db()));
    settle();
    EXPECT_EQ(seen, QList<qint64>{42});
}

TEST_F(Notifications, ClosedDatabaseStopsWatchers)
{
    CountWatch bills(db(), TableId::Bills);
    settle();
    await(db().close());
    processEvents();
    EXPECT_EQ(bills.runs, 1);
    EXPECT_TRUE(bills.watcher->value().hasData());
}
