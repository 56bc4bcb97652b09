// The data store against bare SQLite: the same statements through the raw sqlite3 interface,
// reading the same results, side by side in one run (see the ratio table at the end).

#include <sqlite3.h>

#include <QFile>

#include <memory>
#include <stdexcept>
#include <string>

#include "baresqlite.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "core/database/billstoragesql.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/billingclock.h"
#include "features/reports/data/reportsql.h"
#include "features/reports/data/reportsrepository.h"
#include "largeshop.h"

namespace {

// Built on first call and kept for the run; every fixture below opens the shop's file through it.
const LargeShop &shop()
{
    static const LargeShop s = LargeShop::fromEnvironment();
    return s;
}

// A bare connection with its own statement cache, as a hand-written store without a layer would
// keep one.

QString text(sqlite3_stmt *s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}
std::optional<QString> optText(sqlite3_stmt *s, int c)
{
    // Checks the column's type first, so a NULL becomes nullopt while an empty text stays an empty
    // string.
    return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt : std::optional(text(s, c));
}
std::optional<qint64> optInt(sqlite3_stmt *s, int c)
{
    // A NULL becomes nullopt rather than the 0 that sqlite3_column_int64 gives for it.
    return sqlite3_column_type(s, c) == SQLITE_NULL ? std::nullopt : std::optional(sqlite3_column_int64(s, c));
}

// Builds a Bill from a row whose thirteen columns come in the order read here: id, seconds since
// the epoch, three amounts, mode, name, phone, customer, original bill, modified flag,
// modification time, bill number.
Bill bareBill(sqlite3_stmt *s)
{
    Bill b;
    b.id = sqlite3_column_int64(s, 0);
    b.billDateTime = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(s, 1));
    b.totalAmount = sqlite3_column_double(s, 2);
    b.taxAmount = sqlite3_column_double(s, 3);
    b.discountAmount = sqlite3_column_double(s, 4);
    b.paymentMode = text(s, 5);
    b.customerName = optText(s, 6);
    b.customerPhone = optText(s, 7);
    b.customerId = optInt(s, 8);
    b.originalBillId = optInt(s, 9);
    // Any non-zero integer counts as modified.
    b.isModified = sqlite3_column_int64(s, 10) != 0;
    // modifiedAt is set only when the column holds a value; a NULL leaves the Bill's default.
    if (auto m = optInt(s, 11))
        b.modifiedAt = QDateTime::fromSecsSinceEpoch(*m);
    b.billNumber = optInt(s, 12);
    return b;
}

// Builds an Item from fifteen columns by position; its callers select with SELECT *, so these
// indexes depend on the items table's column order.
Item bareItem(sqlite3_stmt *s)
{
    Item i;
    i.id = sqlite3_column_int64(s, 0);
    i.name = text(s, 1);
    i.code = optText(s, 2);
    i.categoryId = sqlite3_column_int64(s, 3);
    i.price = sqlite3_column_double(s, 4);
    i.taxPercent = sqlite3_column_double(s, 5);
    i.discountPercent = sqlite3_column_double(s, 6);
    i.discountAmount = sqlite3_column_double(s, 7);
    i.hsnCode = optText(s, 8);
    i.imagePath = optText(s, 9);
    i.stockQty = sqlite3_column_int64(s, 10);
    i.unlimitedStock = sqlite3_column_int64(s, 11) != 0;
    i.isActive = sqlite3_column_int64(s, 12) != 0;
    i.sortOrder = sqlite3_column_int64(s, 13);
    i.priceIncludesTax = sqlite3_column_int64(s, 14) != 0;
    return i;
}

// ---- fixtures ----

struct ReadOnlyShop
{
    // Opens the shop's file twice, once through AppDatabase (shared by the reports repository and
    // its bill repository) and once as a bare connection, so both sides read the same data.
    ReadOnlyShop()
        : path(shop().file()), db(std::make_shared<AppDatabase>(path)),
          reports(db, std::make_shared<BillRepository>(db, std::make_shared<BillingClock>())), bare(path)
    {
    }
    QString path;
    std::shared_ptr<AppDatabase> db;
    ReportsRepository reports;
    BareSqlite bare;
};

ReadOnlyShop &readShop()
{
    // Created on first use and kept for the rest of the run, so opening costs fall outside every
    // timed loop.
    static std::unique_ptr<ReadOnlyShop> shop;
    if (!shop)
        shop = std::make_unique<ReadOnlyShop>();
    return *shop;
}

// Writes go to a copy, so the cached shop stays as generated.
struct WritableShop
{
    // The store and the bare connection open the same copy, and it lives for the whole run, so
    // each SaveBill and CatalogueWatch run writes on top of what earlier runs left.
    WritableShop()
        : path(scratchCopy(shop().file(), QStringLiteral("scratch-database-bench.sqlite"))), db(path), bare(path)
    {
    }
    QString path;
    AppDatabase db;
    BareSqlite bare;
};

WritableShop &writeShop()
{
    static WritableShop s;
    return s;
}

std::pair<QDateTime, QDateTime> range(const benchmark::State &state)
{
    // Argument 0 picks last month's window; any other value picks last year's.
    return state.range(0) == 0 ? LargeShop::lastMonth() : LargeShop::lastYear();
}

// ---- saving a bill ----

constexpr int linesPerBill = 10;

void setSync(WritableShop &w, bool durable)
{
    // Both connections get the same mode so the ours and bare runs of one argument pay the same
    // disk cost: argument 1 gives FULL, 0 gives OFF.
    const char *pragma = durable ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;";
    // Awaited, so the store's mode is in force before the first timed write.
    awaitTask(w.db.customStatement(QString::fromLatin1(pragma)));
    w.bare.exec(pragma);
}

void SaveBillOurs(benchmark::State &state)
{
    WritableShop &w = writeShop();
    setSync(w, state.range(0) == 1);
    qint64 n = 0;
    for (auto _ : state) {
        // n starts at 1 and makes each bill distinct: its time is a fixed base plus n seconds and
        // its bill number is n.
        ++n;
        // The bill, its ten lines and their ten stock updates run in one transaction, matching the
        // BEGIN and COMMIT of the bare twin.
        awaitTask(w.db.transaction([n](Connection &c) {
            BillsCompanion bill;
            bill.billDateTime = QDateTime::fromSecsSinceEpoch(1751300000 + n);
            bill.totalAmount = 1234.5;
            bill.taxAmount = 98.7;
            bill.discountAmount = 0.0;
            bill.paymentMode = QStringLiteral("Cash");
            bill.customerName = std::nullopt;
            bill.customerPhone = std::nullopt;
            bill.customerId = std::nullopt;
            bill.billNumber = n;
            const qint64 billId = c.bills().insert(bill);
            for (int l = 0; l < linesPerBill; ++l) {
                const qint64 itemId = 1 + (n * 7 + l * 13) % 2000;
                BillItemsCompanion line;
                line.billId = billId;
                line.itemId = itemId;
                line.itemName = QStringLiteral("Product %1").arg(itemId);
                line.itemPrice = 123.45;
                line.taxPercent = 18.0;
                line.discountPercent = 0.0;
                line.discountAmount = 0.0;
                line.hsnCode = QStringLiteral("1905");
                line.quantity = 1;
                line.total = 145.67;
                c.billItems().insert(line);
                // Stock stays within 51 to 100: n = 1 writes 99, n = 49 writes 51, n = 50 writes
                // 100.
                c.items().update(ItemsCompanion{.stockQty = 100 - n % 50}, Where::byId(itemId));
            }
            return billId;
        }));
    }
}

void SaveBillBare(benchmark::State &state)
{
    WritableShop &w = writeShop();
    setSync(w, state.range(0) == 1);
    BareSqlite &b = w.bare;
    qint64 n = 0;
    for (auto _ : state) {
        ++n;
        // One explicit transaction around the 21 statements, so they commit once as ours does.
        b.exec("BEGIN;");
        sqlite3_stmt *bill = b.stmt("INSERT INTO \"bills\" (\"bill_date_time\", \"total_amount\", \"tax_amount\", "
                                    "\"discount_amount\", \"payment_mode\", \"customer_name\", \"customer_phone\", "
                                    "\"customer_id\", \"bill_number\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);");
        sqlite3_bind_int64(bill, 1, 1751300000 + n);
        sqlite3_bind_double(bill, 2, 1234.5);
        sqlite3_bind_double(bill, 3, 98.7);
        sqlite3_bind_double(bill, 4, 0.0);
        // The literal lives for the whole program, so SQLite may keep the pointer instead of
        // copying it.
        sqlite3_bind_text(bill, 5, "Cash", -1, SQLITE_STATIC);
        sqlite3_bind_null(bill, 6);
        sqlite3_bind_null(bill, 7);
        sqlite3_bind_null(bill, 8);
        sqlite3_bind_int64(bill, 9, n);
        b.step(bill);
        // Read straight after the insert on the same connection, so it is the new bill's id that
        // its lines point to.
        const qint64 billId = sqlite3_last_insert_rowid(b.db());
        for (int l = 0; l < linesPerBill; ++l) {
            const qint64 itemId = 1 + (n * 7 + l * 13) % 2000;
            sqlite3_stmt *line = b.stmt(
                "INSERT INTO \"bill_items\" (\"bill_id\", \"item_id\", \"item_name\", \"item_price\", \"tax_percent\", "
                "\"discount_percent\", \"discount_amount\", \"hsn_code\", \"quantity\", \"total\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
            const QByteArray name = QStringLiteral("Product %1").arg(itemId).toUtf8();
            sqlite3_bind_int64(line, 1, billId);
            sqlite3_bind_int64(line, 2, itemId);
            // name is a temporary of this line, so SQLITE_TRANSIENT makes SQLite copy it before
            // the QByteArray is destroyed.
            sqlite3_bind_text(line, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 4, 123.45);
            sqlite3_bind_double(line, 5, 18.0);
            sqlite3_bind_double(line, 6, 0.0);
            sqlite3_bind_double(line, 7, 0.0);
            sqlite3_bind_text(line, 8, "1905", -1, SQLITE_STATIC);
            sqlite3_bind_int64(line, 9, 1);
            sqlite3_bind_double(line, 10, 145.67);
            b.step(line);
            sqlite3_stmt *stock = b.stmt("UPDATE \"items\" SET \"stock_qty\" = ? WHERE \"id\" = ?;");
            sqlite3_bind_int64(stock, 1, 100 - n % 50);
            sqlite3_bind_int64(stock, 2, itemId);
            b.step(stock);
        }
        b.exec("COMMIT;");
    }
}

// ---- reports ----

template <class F> void runOurs(benchmark::State &state, F query)
{
    // The fixture and the window are taken once, outside timing; each iteration awaits one store
    // call.
    ReadOnlyShop &s = readShop();
    const auto [start, end] = range(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(query(s, start, end)));
}

std::string_view textView(sqlite3_stmt *q, int c)
{
    // A view into SQLite's own buffer, valid only until the statement is stepped again or reset.
    return {reinterpret_cast<const char *>(sqlite3_column_text(q, c)), size_t(sqlite3_column_bytes(q, c))};
}

// The bare twin of the store's line reads: each era's statement, skipped when the era has no bill
// of the range.
template <class Row> void bareLines(BareSqlite &b, const char *const statements[2], qint64 start, qint64 end, Row row)
{
    // Era 0 reads the live tables and era 1 the archive; a probe asks whether the era has a bill
    // between start and end, and a zero or failed step skips that era's statement.
    for (int era = 0; era < 2; ++era) {
        sqlite3_stmt *probe = b.stmt(era == 0 ? ReportSql::liveHasBills : ReportSql::archiveHasBills);
        sqlite3_bind_int64(probe, 1, start);
        sqlite3_bind_int64(probe, 2, end);
        const bool has = b.step(probe) && sqlite3_column_int64(probe, 0) != 0;
        // Reset so the same probe can be bound again for the next era or the next call.
        sqlite3_reset(probe);
        if (!has)
            continue;
        sqlite3_stmt *q = b.stmt(statements[era]);
        sqlite3_bind_int64(q, 1, start);
        sqlite3_bind_int64(q, 2, end);
        while (b.step(q))
            row(era, q);
        // Reset so the next call can rebind the same statement.
        sqlite3_reset(q);
    }
}

// Runs each statement over the range [start, end) and hands every row to `row`.
template <class Statements, class Row>
void bareRange(BareSqlite &b, const Statements &statements, qint64 start, qint64 end, Row row)
{
    // Unlike bareLines, every statement runs, with no probe first.
    for (const char *sql : statements) {
        sqlite3_stmt *q = b.stmt(sql);
        sqlite3_bind_int64(q, 1, start);
        sqlite3_bind_int64(q, 2, end);
        while (b.step(q))
            row(q);
        sqlite3_reset(q);
    }
}

template <class F> void runBare(benchmark::State &state, F work)
{
    ReadOnlyShop &s = readShop();
    const auto [start, end] = range(state);
    // The window is turned into epoch seconds once; each iteration does the whole bare read and
    // fold.
    for (auto _ : state)
        benchmark::DoNotOptimize(work(s.bare, start.toSecsSinceEpoch(), end.toSecsSinceEpoch()));
}

void HsnSummaryOurs(benchmark::State &state)
{
    runOurs(state, [](ReadOnlyShop &s, QDateTime a, QDateTime b) { return s.reports.hsnSummaryInRange(a, b); });
}
void HsnSummaryBare(benchmark::State &state)
{
    runBare(state, [](BareSqlite &b, qint64 start, qint64 end) {
        ReportSql::HsnFold fold;
        // The fold gets seven columns per line, the first as a view that is only valid for this
        // row.
        bareLines(b, ReportSql::hsnLines, start, end, [&](int, sqlite3_stmt *q) {
            fold.add(textView(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2),
                     sqlite3_column_double(q, 3), sqlite3_column_double(q, 4), sqlite3_column_double(q, 5),
                     sqlite3_column_double(q, 6));
        });
        return fold.result();
    });
}

void TopItemsOurs(benchmark::State &state)
{
    runOurs(state, [](ReadOnlyShop &s, QDateTime a, QDateTime b) { return s.reports.topItemsByRevenue(a, b, 10); });
}
void TopItemsBare(benchmark::State &state)
{
    runBare(state, [](BareSqlite &b, qint64 start, qint64 end) {
        ReportSql::TopItemsFold fold;
        bareLines(b, ReportSql::topItemLines, start, end, [&](int, sqlite3_stmt *q) {
            fold.add(textView(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2));
        });
        // The fold keeps every item seen and result(10) cuts it to the top ten, the same count
        // ours asks for.
        return fold.result(10);
    });
}

void CategorySalesOurs(benchmark::State &state)
{
    runOurs(state, [](ReadOnlyShop &s, QDateTime a, QDateTime b) { return s.reports.categoryWiseSales(a, b); });
}
void CategorySalesBare(benchmark::State &state)
{
    runBare(state, [](BareSqlite &b, qint64 start, qint64 end) {
        ReportSql::CategoryFold fold;
        bareLines(b, ReportSql::categoryLines, start, end, [&](int era, sqlite3_stmt *q) {
            // Rows whose first column is NULL never reach the fold.
            if (sqlite3_column_type(q, 0) != SQLITE_NULL)
                fold.add(era, sqlite3_column_int64(q, 0), sqlite3_column_double(q, 1));
        });
        // After both eras, every row of categoryOfItems goes to addItem; this statement is not
        // bound to the window.
        sqlite3_stmt *items = b.stmt(ReportSql::categoryOfItems);
        while (b.step(items))
            fold.addItem(sqlite3_column_int64(items, 0), sqlite3_column_int64(items, 1), textView(items, 2));
        sqlite3_reset(items);
        return fold.result();
    });
}

void TenderOurs(benchmark::State &state)
{
    runOurs(state, [](ReadOnlyShop &s, QDateTime a, QDateTime b) { return s.reports.tenderBreakdown(a, b); });
}
void TenderBare(benchmark::State &state)
{
    runBare(state, [](BareSqlite &b, qint64 start, qint64 end) {
        ReportSql::TenderFold fold;
        // Each row gives a mode text and an amount to the fold; no era probe runs here.
        bareRange(b, ReportSql::tenderBills, start, end,
                  [&](sqlite3_stmt *q) { fold.add(textView(q, 0), sqlite3_column_double(q, 1)); });
        return fold.result();
    });
}

void DateWiseOurs(benchmark::State &state)
{
    runOurs(state,
            [](ReadOnlyShop &s, QDateTime a, QDateTime b) { return BillStorageQueries::dateWiseRevenue(*s.db, a, b); });
}
void DateWiseBare(benchmark::State &state)
{
    runBare(state, [](BareSqlite &b, qint64 start, qint64 end) {
        // Each row hands the fold an integer and an amount, and result() gives the figure that is
        // compared with ours.
        BillStorageSql::LocalDayFold fold;
        bareRange(b, BillStorageSql::dateWise, start, end,
                  [&](sqlite3_stmt *q) { fold.add(sqlite3_column_int64(q, 0), sqlite3_column_double(q, 1)); });
        return fold.result();
    });
}

// ---- lists ----

void RecentPageOurs(benchmark::State &state)
{
    ReadOnlyShop &s = readShop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(BillStorageQueries::mergedBillsRecentPaged(*s.db, 40, state.range(0))));
}
void RecentPageBare(benchmark::State &state)
{
    ReadOnlyShop &s = readShop();
    for (auto _ : state) {
        // Limit is bound first and offset second, and each row is built into a Bill so both sides
        // return the same type.
        sqlite3_stmt *q = s.bare.stmt(BillStorageSql::mergedRecentPaged);
        sqlite3_bind_int64(q, 1, 40);
        sqlite3_bind_int64(q, 2, state.range(0));
        QList<Bill> bills;
        while (s.bare.step(q))
            bills.append(bareBill(q));
        benchmark::DoNotOptimize(bills);
    }
}

// The catalogue list: every item in display order, at most 2000, re-read after an item write.
QList<Item> catalogue(Connection &c)
{
    // The same function serves as the watch's query and as a plain run, so the watch and query
    // benchmarks read the same list.
    return c.items().select().orderBy(QStringLiteral("sort_order ASC, id ASC")).limit(2000).get();
}

void CatalogueWatchOurs(benchmark::State &state)
{
    WritableShop &w = writeShop();
    setSync(w, state.range(0) == 1);
    // The loop below waits for the first delivery, so the initial read happens before timing
    // starts.
    auto watcher = w.db.watch(catalogue, TableId::Items);
    int delivered = 0;
    // The watcher is also the context object, so the connection ends when the watcher goes.
    QObject::connect(watcher.get(), &Notifier::changed, watcher.get(), [&] { ++delivered; });
    while (delivered == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qint64 n = 0;
    for (auto _ : state) {
        // Each iteration times one write plus the event-loop wait until the watcher delivers
        // again.
        const int before = delivered;
        ++n;
        awaitTask(w.db.run(
            [n](Connection &c) { c.items().update(ItemsCompanion{.stockQty = n % 97}, Where::byId(1 + n % 500)); }));
        while (delivered == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(watcher->value());
    }
}

void CatalogueWatchBare(benchmark::State &state)
{
    WritableShop &w = writeShop();
    setSync(w, state.range(0) == 1);
    qint64 n = 0;
    for (auto _ : state) {
        ++n;
        // No watcher and no transaction: the same update, then the same 2000-row read straight
        // after it.
        sqlite3_stmt *u = w.bare.stmt("UPDATE \"items\" SET \"stock_qty\" = ? WHERE \"id\" = ?;");
        sqlite3_bind_int64(u, 1, n % 97);
        sqlite3_bind_int64(u, 2, 1 + n % 500);
        w.bare.step(u);
        // Limit 2000 and offset 0 match catalogue's limit, and bareItem builds the same Item type.
        sqlite3_stmt *q = w.bare.stmt("SELECT * FROM \"items\" ORDER BY sort_order ASC, id ASC LIMIT ? OFFSET ?");
        sqlite3_bind_int64(q, 1, 2000);
        sqlite3_bind_int64(q, 2, 0);
        QList<Item> items;
        while (w.bare.step(q))
            items.append(bareItem(q));
        benchmark::DoNotOptimize(items);
    }
}

// The catalogue list alone, without a write before it.
void CatalogueQueryOurs(benchmark::State &state)
{
    ReadOnlyShop &s = readShop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.db->run(catalogue)));
}

void CatalogueQueryBare(benchmark::State &state)
{
    ReadOnlyShop &s = readShop();
    for (auto _ : state) {
        sqlite3_stmt *q = s.bare.stmt("SELECT * FROM \"items\" ORDER BY sort_order ASC, id ASC LIMIT ? OFFSET ?");
        sqlite3_bind_int64(q, 1, 2000);
        sqlite3_bind_int64(q, 2, 0);
        QList<Item> items;
        while (s.bare.step(q))
            items.append(bareItem(q));
        benchmark::DoNotOptimize(items);
    }
}

// What one job costs by itself: the trip to the worker and back through the event loop.
void EmptyJob(benchmark::State &state)
{
    ReadOnlyShop &s = readShop();
    // A job that does nothing on the read-only store, so no write cost is mixed into the round
    // trip.
    for (auto _ : state)
        awaitTask(s.db->run([](Connection &) {}));
}

void reportArgs(benchmark::internal::Benchmark *b)
{
    // Each report runs twice: year 0 is last month and year 1 last year, as range() maps them.
    b->ArgName("year")->Arg(0)->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

// Durable 1 runs first with FULL, then 0 with OFF; the bills of both go into the same scratch
// copy.
BENCHMARK(SaveBillOurs)
    ->Name("SaveBill/ours")
    ->ArgName("durable")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(SaveBillBare)
    ->Name("SaveBill/bare")
    ->ArgName("durable")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(HsnSummaryOurs)->Name("HsnSummary/ours")->Apply(reportArgs);
BENCHMARK(HsnSummaryBare)->Name("HsnSummary/bare")->Apply(reportArgs);
BENCHMARK(TopItemsOurs)->Name("TopItems/ours")->Apply(reportArgs);
BENCHMARK(TopItemsBare)->Name("TopItems/bare")->Apply(reportArgs);
BENCHMARK(DateWiseOurs)->Name("DateWiseRevenue/ours")->Apply(reportArgs);
BENCHMARK(DateWiseBare)->Name("DateWiseRevenue/bare")->Apply(reportArgs);
BENCHMARK(CategorySalesOurs)->Name("CategorySales/ours")->Apply(reportArgs);
BENCHMARK(CategorySalesBare)->Name("CategorySales/bare")->Apply(reportArgs);
BENCHMARK(TenderOurs)->Name("TenderBreakdown/ours")->Apply(reportArgs);
BENCHMARK(TenderBare)->Name("TenderBreakdown/bare")->Apply(reportArgs);
BENCHMARK(RecentPageOurs)
    ->Name("RecentBillsPage/ours")
    ->ArgName("offset")
    ->Arg(0)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(RecentPageBare)
    ->Name("RecentBillsPage/bare")
    ->ArgName("offset")
    ->Arg(0)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
// Measured on the scratch copy, after SaveBill's rows are already in it.
BENCHMARK(CatalogueWatchOurs)
    ->Name("CatalogueWatch/ours")
    ->ArgName("durable")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(CatalogueWatchBare)
    ->Name("CatalogueWatch/bare")
    ->ArgName("durable")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(CatalogueQueryOurs)
    ->Name("CatalogueQuery/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(CatalogueQueryBare)
    ->Name("CatalogueQuery/bare")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
// Reported in microseconds, unlike the millisecond benchmarks above.
BENCHMARK(EmptyJob)->Name("EmptyJob/ours")->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

ZEMBIRA_BENCH_MAIN()
