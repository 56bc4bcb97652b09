/*
 * Serves the report reads, mostly by sending each one as a job to the app database's worker
 * through m_db->run, after turning the QDateTime range into epoch seconds that the job captures by
 * value. Range reads over live and archived bills either add up one row per statement (revenue,
 * modified count) or feed each row to a fold from ReportSql that groups and orders the result;
 * forEachLine skips an era whose bill table has nothing in the range before running that era's
 * line statement. The bill count and pages are delegated to the BillRepository, and daily revenue
 * to BillStorageQueries, so those reads keep the behaviour of the shared code.
 */
#include "features/reports/data/reportsrepository.h"

#include <QHash>

#include <algorithm>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"
#include "core/database/billstoragequeries.h"
#include "core/database/stockrules.h"
#include "features/billing/data/billrepository.h"
#include "features/reports/data/reportsql.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ReportsRepository> reportsRepositoryProvider(u"reportsRepositoryProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ReportsRepository>(c.read(appDatabaseProvider), c.read(billRepositoryProvider));
});

namespace {

// The statements in ReportSql are plain C strings; each one is turned into a QString on every
// call.
QString sql(const char *text)
{
    return QString::fromLatin1(text);
}

// Steps the statement to its end and maps each row with the bills table's mapper; a statement with
// no rows gives an empty list.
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
    // Era 0 picks the live statement; any other value picks the archived one.
    Statement q = c.query(sql(era == 0 ? ReportSql::liveHasBills : ReportSql::archiveHasBills), start, end);
    // A statement that yields no row is read as "no bills", just like a count of zero.
    return q.executeStep() && q.getInt64(0) != 0;
}

// Runs the live and then the archived statement of a line read over the range, skipping an era
// without bills, and hands each row to `row`.
template <class Row> void forEachLine(Connection &c, const char *const statements[2], qint64 start, qint64 end, Row row)
{
    // The live era runs before the archived one, and the era index is passed to `row` so a fold
    // can tell which table a row came from.
    for (int era = 0; era < 2; ++era) {
        // The check saves running a line statement over an era that has nothing in the range.
        if (!eraHasBills(c, era, start, end))
            continue;
        Statement q = c.query(sql(statements[era]), start, end);
        while (q.executeStep())
            row(era, q);
    }
}

// Each row carries a name, a quantity and a revenue, and the fold groups them; the cut to `limit`
// happens only in result(), after both eras are added. Both top-item reads share this helper.
QList<TopItemSalesRow> topItems(Connection &c, qint64 start, qint64 end, qint64 limit)
{
    ReportSql::TopItemsFold fold;
    forEachLine(c, ReportSql::topItemLines, start, end,
                [&](int, Statement &q) { fold.add(q.getTextView(0), q.getInt64(1), q.getDouble(2)); });
    return fold.result(limit);
}

// Descending by date-time, then by id, so two bills in the same second with ids 9 and 4 come out
// as 9 then 4.
bool newerFirst(const Bill &a, const Bill &b)
{
    if (a.billDateTime != b.billDateTime)
        return a.billDateTime > b.billDateTime;
    return a.id > b.id;
}

} // namespace

ReportsRepository::ReportsRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillRepository> bills)
    : m_db(std::move(db)), m_bills(std::move(bills))
{
}

// Each statement in ReportSql::revenue gives at most one row of (count, revenue), and the rows are
// added together across statements; a statement that returns no row adds nothing.
QCoro::Task<RevenueAndCount> ReportsRepository::revenueAndCount(QDateTime from, QDateTime to)
{
    // Whole seconds since the epoch, taken here because the job runs later on the worker and must
    // not touch the QDateTime objects.
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        RevenueAndCount r;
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

// The dashboard reads the same series: the read lies with the bill reads both share.
QCoro::Task<QList<DailyRevenue>> ReportsRepository::dateWiseRevenue(QDateTime from, QDateTime to)
{
    return BillStorageQueries::dateWiseRevenue(*m_db, from, to);
}

QCoro::Task<QList<Bill>> ReportsRepository::recentBillsInRange(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        Statement q = c.query(sql(ReportSql::recentInRange), s, e);
        return readBills(c, q);
    });
}

// Line rows whose category column is NULL are dropped before they reach the fold.
QCoro::Task<QList<CategorySalesRow>> ReportsRepository::categoryWiseSales(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        ReportSql::CategoryFold fold;
        forEachLine(c, ReportSql::categoryLines, s, e, [&](int era, Statement &q) {
            if (!q.isNull(0))
                fold.add(era, q.getInt64(0), q.getDouble(1));
        });
        // This second statement has no range parameters; each of its rows gives the fold two
        // integers and a text. The fold's result is built only after both feeds are complete.
        Statement items = c.query(sql(ReportSql::categoryOfItems));
        while (items.executeStep())
            fold.addItem(items.getInt64(0), items.getInt64(1), items.getTextView(2));
        return fold.result();
    });
}

QCoro::Task<QList<HsnSummaryRow>> ReportsRepository::hsnSummaryInRange(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        ReportSql::HsnFold fold;
        // All seven columns of every line row in both eras go into the fold, which groups them and
        // orders them by total.
        forEachLine(c, ReportSql::hsnLines, s, e, [&](int, Statement &q) {
            fold.add(q.getTextView(0), q.getInt64(1), q.getDouble(2), q.getDouble(3), q.getDouble(4), q.getDouble(5),
                     q.getDouble(6));
        });
        return fold.result();
    });
}

QCoro::Task<QList<TenderEntry>> ReportsRepository::tenderBreakdown(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        ReportSql::TenderFold fold;
        // Unlike forEachLine, every tender statement runs without an era check; each row adds a
        // mode and an amount to the fold.
        for (const char *text : ReportSql::tenderBills) {
            Statement q = c.query(sql(text), s, e);
            while (q.executeStep())
                fold.add(q.getTextView(0), q.getDouble(1));
        }
        return fold.result();
    });
}

QCoro::Task<QList<TopItemSalesRow>> ReportsRepository::topItemsByRevenue(QDateTime from, QDateTime to, qint64 limit)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e, limit](Connection &c) { return topItems(c, s, e, limit); });
}

QCoro::Task<std::optional<QString>> ReportsRepository::topItemNameByRevenue(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) -> std::optional<QString> {
        // A limit of 1 keeps only the highest-revenue group, so an empty range gives no name.
        const auto rows = topItems(c, s, e, 1);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().itemName;
    });
}

QCoro::Task<InventoryTotals> ReportsRepository::inventoryTotals()
{
    return m_db->run([](Connection &c) {
        // The low-stock figure counts 1 to the limit, the stock class of the products screen.
        Statement q = c.query(sql(ReportSql::inventoryTotals));
        // The low-stock limit is bound as the statement's first parameter, which keeps the figure
        // in step with StockRules.
        q.bind(1, StockRules::lowStockLimit);
        InventoryTotals t;
        // When no row comes back, the totals keep their default-constructed values.
        if (q.executeStep()) {
            t.totalItems = q.getInt64(0);
            t.outOfStockCount = q.getInt64(1);
            t.lowStockCount = q.getInt64(2);
            t.totalValuation = q.getDouble(3);
        }
        return t;
    });
}

QCoro::Task<QList<Item>> ReportsRepository::itemsLowestStock()
{
    return m_db->run([](Connection &c) {
        return c.items()
            .select()
            .where(Where(QStringLiteral("is_active = 1 AND unlimited_stock = 0")))
            .orderBy(QStringLiteral("stock_qty ASC"))
            .limit(120)
            .get();
    });
}

QCoro::Task<qint64> ReportsRepository::billCount()
{
    return m_bills->getTotalBillCount();
}

QCoro::Task<QList<Bill>> ReportsRepository::billsPage(qint64 limit, qint64 offset)
{
    return m_bills->getAllBills(limit, offset);
}

QCoro::Task<qint64> ReportsRepository::modifiedBillCount(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        qint64 count = 0;
        for (const char *text : ReportSql::modified) {
            Statement q = c.query(sql(text), s, e);
            if (q.executeStep())
                count += q.getInt64(0);
        }
        return count;
    });
}

QCoro::Task<QList<Bill>> ReportsRepository::billsInDateRange(QDateTime from, QDateTime to)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        const QString order = QStringLiteral("bill_date_time DESC");
        // BETWEEN includes both ends, so this read is inclusive, unlike the half-open ReportSql
        // reads.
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
        // Each table's list arrives sorted on its own, but simply joining them is not; the stable
        // sort below merges them and breaks same-second ties by id.
        out.reserve(out.size() + archived.size());
        for (const ArchivedBill &a : archived)
            out.append(billFromArchived(a));
        std::stable_sort(out.begin(), out.end(), newerFirst);
        return out;
    });
}

QCoro::Task<> ReportsRepository::forEachBillLine(QDateTime from, QDateTime to,
                                                 std::function<void(const BillLineExportRow &)> row)
{
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    // `row` is moved into the job because the job runs on the worker after this call has returned
    // to its awaiter.
    auto job = [s, e, row = std::move(row)](Connection &c) {
        Statement q = c.query(sql(ReportSql::billLines), s, e);
        // A single record is reused and overwritten for every row, so `row` must not keep a
        // reference to it past its call.
        BillLineExportRow r;
        while (q.executeStep()) {
            r.billId = q.getInt64(0);
            r.billDateTime = q.getInt64(1);
            r.itemName = q.getTextView(2);
            r.itemPrice = q.getDouble(3);
            r.quantity = q.getInt64(4);
            r.taxPercent = q.getDouble(5);
            r.discountPercent = q.getDouble(6);
            r.discountAmount = q.getDouble(7);
            // A NULL HSN column becomes an empty optional, which is different from an empty code.
            r.hsnCode = q.isNull(8) ? std::nullopt : std::optional(q.getTextView(8));
            r.total = q.getDouble(9);
            row(r);
        }
    };
    // The task completes only after the last row has been handed to `row`, or after `row` or the
    // statement has thrown.
    co_await m_db->run(std::move(job));
}

QCoro::Task<>
ReportsRepository::forEachActiveItem(std::function<void(const Item &, const std::optional<QString> &)> row)
{
    auto job = [row = std::move(row)](Connection &c) {
        // All category names are loaded into memory first, so that each item row needs only a hash
        // lookup.
        QHash<qint64, QString> names;
        for (const Category &cat : c.categories().select().get())
            names.insert(cat.id, cat.name);
        Statement q = c.query(QStringLiteral("SELECT * FROM items WHERE is_active = 1;"));
        while (q.executeStep()) {
            const Item item = c.items().map(q);
            const auto it = names.constFind(item.categoryId);
            // An item whose category id matches no category is given no name.
            row(item, it == names.cend() ? std::nullopt : std::optional(*it));
        }
    };
    co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Customer>> ReportsRepository::customersByName()
{
    return m_db->run([](Connection &c) { return c.customers().select().orderBy(QStringLiteral("name ASC")).get(); });
}

QCoro::Task<QList<Category>> ReportsRepository::categoriesByName()
{
    return m_db->run([](Connection &c) { return c.categories().select().orderBy(QStringLiteral("name ASC")).get(); });
}

QCoro::Task<> ReportsRepository::onWorker(std::function<void()> work)
{
    // The job refers to `work` in this coroutine's frame, which stays alive while the job is being
    // awaited just below.
    auto job = [&work](Connection &) { work(); };
    co_await m_db->run(std::move(job));
}
