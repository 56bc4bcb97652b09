#include "core/database/billstoragequeries.h"

#include <algorithm>

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"
#include "core/database/billstoragesql.h"

namespace {

QString sql(const char *text) { return QString::fromLatin1(text); }

QList<Bill> readBills(Connection &c, Statement &q)
{
    QList<Bill> out;
    while (q.executeStep())
        out.append(c.bills().map(q));
    return out;
}

QList<TopItemSalesRow> topItems(Connection &c, qint64 start, qint64 end, qint64 limit)
{
    Statement q = c.query(sql(BillStorageSql::topItemsByRevenue), start, end, limit);
    QList<TopItemSalesRow> out;
    while (q.executeStep())
        out.append(TopItemSalesRow{q.getText(0), q.getInt64(1), q.isNull(2) ? 0.0 : q.getDouble(2)});
    return out;
}

void addCategoryRows(Statement &q, QList<QVariantMap> &out)
{
    while (q.executeStep()) {
        if (q.isNull(0))
            continue;
        const QString name = q.getText(0);
        const double sum = q.isNull(1) ? 0.0 : q.getDouble(1);
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const QVariantMap &m) { return m.value(QStringLiteral("categoryName")) == name; });
        if (it != out.end()) {
            it->insert(QStringLiteral("totalRevenue"), it->value(QStringLiteral("totalRevenue")).toDouble() + sum);
        } else {
            QVariantMap row;
            row.insert(QStringLiteral("categoryName"), name);
            row.insert(QStringLiteral("totalRevenue"), sum);
            out.append(row);
        }
    }
}

bool newerFirst(const Bill &a, const Bill &b)
{
    if (a.billDateTime != b.billDateTime)
        return a.billDateTime > b.billDateTime;
    return a.id > b.id;
}

} // namespace

QCoro::Task<QList<Bill>> BillStorageQueries::mergedBillsRecentPaged(AppDatabase &db, qint64 limit, qint64 offset)
{
    return db.run([limit, offset](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::mergedRecentPaged), limit, offset);
        return readBills(c, q);
    });
}

QCoro::Task<qint64> BillStorageQueries::mergedBillsTotalCount(AppDatabase &db)
{
    return db.run([](Connection &c) -> qint64 {
        Statement q = c.query(sql(BillStorageSql::mergedTotalCount));
        return q.executeStep() && !q.isNull(0) ? q.getInt64(0) : 0;
    });
}

QCoro::Task<QList<TopItemSalesRow>> BillStorageQueries::topItemsByRevenue(AppDatabase &db, QDateTime start,
                                                                          QDateTime end, qint64 limit)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e, limit](Connection &c) { return topItems(c, s, e, limit); });
}

QCoro::Task<QList<TenderEntry>> BillStorageQueries::tenderBreakdown(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::tenderBreakdown), s, e);
        QList<TenderEntry> out;
        while (q.executeStep()) {
            if (q.isNull(0))
                continue;
            const QString mode = q.getText(0).trimmed();
            if (mode.isEmpty())
                continue;
            const qint64 count = q.isNull(1) ? 0 : q.getInt64(1);
            const double total = q.isNull(2) ? 0.0 : q.getDouble(2);
            // Modes that differ only by surrounding blanks are one mode: add, never overwrite.
            auto it = std::find_if(out.begin(), out.end(), [&](const TenderEntry &t) { return t.paymentMode == mode; });
            if (it != out.end()) {
                it->count += count;
                it->total += total;
            } else {
                out.append(TenderEntry{mode, count, total});
            }
        }
        return out;
    });
}

QCoro::Task<QList<Item>> BillStorageQueries::itemsLowestStock(AppDatabase &db)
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

QCoro::Task<InventoryTotals> BillStorageQueries::inventoryTotals(AppDatabase &db)
{
    return db.run([](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::inventoryTotals));
        InventoryTotals t;
        if (q.executeStep()) {
            t.totalItems = q.getInt64(0);
            t.outOfStockCount = q.getInt64(1);
            t.lowStockCount = q.getInt64(2);
            t.totalValuation = q.getDouble(3);
        }
        return t;
    });
}

QCoro::Task<QList<HsnSummaryRow>> BillStorageQueries::hsnSummaryInRange(AppDatabase &db, QDateTime start,
                                                                        QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::hsnSummary), s, e);
        QList<HsnSummaryRow> out;
        while (q.executeStep()) {
            HsnSummaryRow r;
            r.hsnCode = q.getText(0);
            r.totalQuantity = q.getInt64(1);
            r.totalTaxableValue = q.isNull(2) ? 0.0 : q.getDouble(2);
            r.totalTaxAmount = q.isNull(3) ? 0.0 : q.getDouble(3);
            r.finalTotal = q.isNull(4) ? 0.0 : q.getDouble(4);
            r.taxPercent = q.isNull(5) ? 0.0 : q.getDouble(5);
            out.append(r);
        }
        return out;
    });
}

QCoro::Task<QList<QVariantMap>> BillStorageQueries::categoryWiseSales(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        QList<QVariantMap> out;
        {
            Statement live = c.query(sql(BillStorageSql::categorySalesLive), s, e);
            addCategoryRows(live, out);
        }
        Statement archived = c.query(sql(BillStorageSql::categorySalesArchived), s, e);
        addCategoryRows(archived, out);
        return out;
    });
}

QCoro::Task<QList<Bill>> BillStorageQueries::recentBillsInRange(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::recentInRange), s, e);
        return readBills(c, q);
    });
}

QCoro::Task<QList<QVariantMap>> BillStorageQueries::dateWiseRevenue(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        BillStorageSql::LocalDayFold fold;
        for (const char *text : {BillStorageSql::dateWiseLive, BillStorageSql::dateWiseArchived}) {
            Statement q = c.query(sql(text), s, e);
            while (q.executeStep())
                fold.add(q.getInt64(0), q.getDouble(1));
        }
        return fold.result();
    });
}

QCoro::Task<std::optional<QString>> BillStorageQueries::topItemNameByRevenue(AppDatabase &db, QDateTime start,
                                                                             QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) -> std::optional<QString> {
        const auto rows = topItems(c, s, e, 1);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().itemName;
    });
}

QCoro::Task<RevenueAndCount> BillStorageQueries::revenueAndCount(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        RevenueAndCount r;
        for (const char *text : {BillStorageSql::revenueLive, BillStorageSql::revenueArchived}) {
            Statement q = c.query(sql(text), s, e);
            if (q.executeStep()) {
                r.billCount += q.getInt64(0);
                r.totalRevenue += q.getDouble(1);
            }
        }
        return r;
    });
}

QCoro::Task<qint64> BillStorageQueries::modifiedBillCount(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        qint64 count = 0;
        for (const char *text : {BillStorageSql::modifiedLive, BillStorageSql::modifiedArchived}) {
            Statement q = c.query(sql(text), s, e);
            if (q.executeStep())
                count += q.getInt64(0);
        }
        return count;
    });
}

QCoro::Task<QList<Bill>> BillStorageQueries::billsInDateRange(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        const QString order = QStringLiteral("bill_date_time DESC");
        QList<Bill> out =
            c.bills().select().where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e)).orderBy(order).get();
        const QList<ArchivedBill> archived = c.archivedBills()
                                                 .select()
                                                 .where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e))
                                                 .orderBy(order)
                                                 .get();
        out.reserve(out.size() + archived.size());
        for (const ArchivedBill &a : archived)
            out.append(billFromArchived(a));
        std::stable_sort(out.begin(), out.end(), newerFirst);
        return out;
    });
}
