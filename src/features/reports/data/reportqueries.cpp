/*
 * Implements the report reads. Each public method turns its QDateTime bounds into Unix seconds and
 * hands one lambda to db.run, which returns the result as the task's value. Line-level reads go
 * through forEachLine, which probes each era with an EXISTS query and streams rows into a
 * ReportSql fold. The fold then groups and orders them in memory. Bill-level reads either run
 * fixed aggregate or union statements, or merge the live and archived query-builder results and
 * re-sort them with newerFirst.
 */
#include "features/reports/data/reportqueries.h"

#include <algorithm>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"
#include "core/database/stockrules.h"
#include "features/reports/data/reportsql.h"

namespace {

QString sql(const char *text)
{
    // Wraps a statement constant as the QString that Connection::query takes.
    return QString::fromLatin1(text);
}

// Steps q to its end, mapping each row with the bill mapper; q's columns must be in that mapper's
// order.
QList<Bill> readBills(Connection &c, Statement &q)
{
    QList<Bill> out;
    while (q.executeStep())
        out.append(c.bills().map(q));
    return out;
}

// Whether the live (0) or archived (1) bill table holds a bill of the half-open range.
bool eraHasBills(Connection &c, int era, qint64 start, qint64 end)
{
    // Era 0 picks the live probe; any other value picks the archive probe.
    Statement q = c.query(sql(era == 0 ? ReportSql::liveHasBills : ReportSql::archiveHasBills), start, end);
    // EXISTS gives one row of 0 or 1; a missing row also counts as no bills.
    return q.executeStep() && q.getInt64(0) != 0;
}

// Runs the live and then the archived statement of a line read over the range, skipping an era
// without bills, and hands each row to `row`.
template <class Row> void forEachLine(Connection &c, const char *const statements[2], qint64 start, qint64 end, Row row)
{
    // The era index reaches the row callback, so folds such as CategoryFold can keep live and
    // archived sums apart.
    for (int era = 0; era < 2; ++era) {
        if (!eraHasBills(c, era, start, end))
            continue;
        Statement q = c.query(sql(statements[era]), start, end);
        while (q.executeStep())
            row(era, q);
    }
}

// Shared by both revenue-ranking reads; columns are name, quantity and total.
QList<TopItemSalesRow> topItems(Connection &c, qint64 start, qint64 end, qint64 limit)
{
    ReportSql::TopItemsFold fold;
    forEachLine(c, ReportSql::topItemLines, start, end,
                [&](int, Statement &q) { fold.add(q.getTextView(0), q.getInt64(1), q.getDouble(2)); });
    return fold.result(limit);
}

// Strict order for the merged bill list: for two bills at the same second with ids 7 and 9, bill 9
// comes first.
bool newerFirst(const Bill &a, const Bill &b)
{
    if (a.billDateTime != b.billDateTime)
        return a.billDateTime > b.billDateTime;
    return a.id > b.id;
}

} // namespace

QCoro::Task<QList<TopItemSalesRow>> ReportQueries::topItemsByRevenue(AppDatabase &db, QDateTime start,
                                                                          QDateTime end, qint64 limit)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e, limit](Connection &c) { return topItems(c, s, e, limit); });
}

QCoro::Task<QList<TenderEntry>> ReportQueries::tenderBreakdown(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        // No era probe here: both bill statements always run, live first, and TenderFold decides
        // the output order.
        ReportSql::TenderFold fold;
        for (const char *text : ReportSql::tenderBills) {
            Statement q = c.query(sql(text), s, e);
            while (q.executeStep())
                fold.add(q.getTextView(0), q.getDouble(1));
        }
        return fold.result();
    });
}

QCoro::Task<QList<Item>> ReportQueries::itemsLowestStock(AppDatabase &db)
{
    return db.run([](Connection &c) {
        return c.items()
            .select()
            .where(Where(QStringLiteral("is_active = 1 AND unlimited_stock = 0")))
            .orderBy(QStringLiteral("stock_qty ASC"))
            .limit(120)
            .get();
    });
}

QCoro::Task<InventoryTotals> ReportQueries::inventoryTotals(AppDatabase &db)
{
    return db.run([](Connection &c) {
        // The low-stock figure counts 1 to the limit, the stock class of the products screen.
        Statement q = c.query(sql(ReportSql::inventoryTotals));
        q.bind(1, StockRules::lowStockLimit);
        InventoryTotals t;
        // An aggregate always yields one row; should it not, the totals stay zero.
        if (q.executeStep()) {
            t.totalItems = q.getInt64(0);
            t.outOfStockCount = q.getInt64(1);
            t.lowStockCount = q.getInt64(2);
            t.totalValuation = q.getDouble(3);
        }
        return t;
    });
}

QCoro::Task<QList<HsnSummaryRow>> ReportQueries::hsnSummaryInRange(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        ReportSql::HsnFold fold;
        forEachLine(c, ReportSql::hsnLines, s, e, [&](int, Statement &q) {
            fold.add(q.getTextView(0), q.getInt64(1), q.getDouble(2), q.getDouble(3), q.getDouble(4), q.getDouble(5),
                     q.getDouble(6));
        });
        return fold.result();
    });
}

QCoro::Task<QList<CategorySalesRow>> ReportQueries::categoryWiseSales(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        ReportSql::CategoryFold fold;
        forEachLine(c, ReportSql::categoryLines, s, e, [&](int era, Statement &q) {
            // Lines without an item id count nowhere.
            if (!q.isNull(0))
                fold.add(era, q.getInt64(0), q.getDouble(1));
        });
        // Read after the lines; the join leaves out items whose category is gone, so their lines
        // drop out in the fold's result.
        Statement items = c.query(sql(ReportSql::categoryOfItems));
        while (items.executeStep())
            fold.addItem(items.getInt64(0), items.getInt64(1), items.getTextView(2));
        return fold.result();
    });
}

QCoro::Task<QList<Bill>> ReportQueries::recentBillsInRange(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        // Union, ordering and the limit of 50 all happen in SQL, with no era probe.
        Statement q = c.query(sql(ReportSql::recentInRange), s, e);
        return readBills(c, q);
    });
}

QCoro::Task<std::optional<QString>> ReportQueries::topItemNameByRevenue(AppDatabase &db, QDateTime start,
                                                                             QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) -> std::optional<QString> {
        // Folds every line of the range and keeps the first of the sorted groups; an empty range
        // gives nullopt.
        const auto rows = topItems(c, s, e, 1);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().itemName;
    });
}

QCoro::Task<RevenueAndCount> ReportQueries::revenueAndCount(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        RevenueAndCount r;
        // Each statement returns one aggregate row (COALESCE turns an empty sum into 0.0). For
        // example, live 3 bills for 150.0 and archived 2 for 80.0 give 5 and 230.0.
        for (const char *text : ReportSql::revenue) {
            Statement q = c.query(sql(text), s, e);
            if (q.executeStep()) {
                r.billCount += q.getInt64(0);
                r.totalRevenue += q.getDouble(1);
            }
        }
        return r;
    });
}

QCoro::Task<qint64> ReportQueries::modifiedBillCount(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        qint64 count = 0;
        for (const char *text : ReportSql::modified) {
            Statement q = c.query(sql(text), s, e);
            if (q.executeStep())
                count += q.getInt64(0);
        }
        return count;
    });
}

QCoro::Task<QList<Bill>> ReportQueries::billsInDateRange(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        // BETWEEN includes both ends, unlike the half-open reads above.
        const QString order = QStringLiteral("bill_date_time DESC");
        QList<Bill> out = c.bills()
                              .select()
                              .where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e))
                              .orderBy(order)
                              .get();
        const QList<ArchivedBill> archived = c.archivedBills()
                                                 .select()
                                                 .where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e))
                                                 .orderBy(order)
                                                 .get();
        out.reserve(out.size() + archived.size());
        for (const ArchivedBill &a : archived)
            out.append(billFromArchived(a));
        // Each list was sorted by date only; the merged list is re-sorted so equal dates order by
        // id, and the stable sort keeps live before archived on full ties.
        std::stable_sort(out.begin(), out.end(), newerFirst);
        return out;
    });
}
