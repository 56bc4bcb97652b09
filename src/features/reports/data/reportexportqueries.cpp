/*
 * Implements the export reads. Each public method moves its work into one job that db.run executes
 * on the database worker. The per-row reads call the callback there for every stepped row, without
 * collecting rows. The bill-lines statement is kept as a public constant, so the same text can
 * also run outside this class.
 */
#include "features/reports/data/reportexportqueries.h"

#include <QHash>

#include "core/database/appdatabase.h"

// The last column, bi.id, is selected only so the ORDER BY can keep a bill's lines in stored
// order.
#define ZEMBIRA_EXPORT_LINE_COLS                                                                                       \
    "b.id, b.bill_date_time, bi.item_name, bi.item_price, bi.quantity, bi.tax_percent, bi.discount_percent, "          \
    "bi.discount_amount, bi.hsn_code, bi.total, bi.id"

// Positional ORDER BY over the whole UNION ALL: 2 is bill_date_time, 1 is the bill id, 11 the line
// id. So bills at the same second fall back to id descending.
const char *const ReportExportQueries::billLinesSql =
    "SELECT " ZEMBIRA_EXPORT_LINE_COLS " FROM bill_items bi JOIN bills b ON b.id = bi.bill_id "
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 "
    "UNION ALL SELECT " ZEMBIRA_EXPORT_LINE_COLS " FROM archived_bill_items bi JOIN archived_bills b "
    "ON b.id = bi.bill_id WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 "
    "ORDER BY 2 DESC, 1 DESC, 11 ASC;";

#undef ZEMBIRA_EXPORT_LINE_COLS

QCoro::Task<> ReportExportQueries::forEachBillLine(AppDatabase &db, QDateTime from, QDateTime to,
                                                   std::function<void(const BillLineExportRow &)> row)
{
    // Milliseconds are dropped; the bounds bind as whole seconds to ?1 and ?2.
    const qint64 s = from.toSecsSinceEpoch();
    const qint64 e = to.toSecsSinceEpoch();
    auto job = [s, e, row = std::move(row)](Connection &c) {
        Statement q = c.query(QString::fromLatin1(billLinesSql), s, e);
        // One row object is reused; every field, hsnCode included, is overwritten on each step, so
        // nothing carries over from the previous line.
        BillLineExportRow r;
        while (q.executeStep()) {
            r.billId = q.getInt64(0);
            r.billDateTime = q.getInt64(1);
            // A view into the current row; the next executeStep invalidates it, so the callback
            // must copy what it keeps.
            r.itemName = q.getTextView(2);
            r.itemPrice = q.getDouble(3);
            r.quantity = q.getInt64(4);
            r.taxPercent = q.getDouble(5);
            r.discountPercent = q.getDouble(6);
            r.discountAmount = q.getDouble(7);
            r.hsnCode = q.isNull(8) ? std::nullopt : std::optional(q.getTextView(8));
            r.total = q.getDouble(9);
            row(r);
        }
    };
    co_await db.run(std::move(job));
}

QCoro::Task<>
ReportExportQueries::forEachActiveItem(AppDatabase &db,
                                       std::function<void(const Item &, const std::optional<QString> &)> row)
{
    auto job = [row = std::move(row)](Connection &c) {
        // Category names are loaded once into a hash, so each item finds its name in constant time
        // instead of by a join.
        QHash<qint64, QString> names;
        for (const Category &cat : c.categories().select().get())
            names.insert(cat.id, cat.name);
        // Selects whole rows so the items mapper receives every column it maps.
        Statement q = c.query(QStringLiteral("SELECT * FROM items WHERE is_active = 1;"));
        while (q.executeStep()) {
            const Item item = c.items().map(q);
            const auto it = names.constFind(item.categoryId);
            // An item whose category id has no entry gets nullopt rather than an empty name.
            row(item, it == names.cend() ? std::nullopt : std::optional(*it));
        }
    };
    co_await db.run(std::move(job));
}

QCoro::Task<QList<Customer>> ReportExportQueries::customersByName(AppDatabase &db)
{
    // Returns the db.run task directly; this function itself does not suspend.
    return db.run([](Connection &c) { return c.customers().select().orderBy(QStringLiteral("name ASC")).get(); });
}

QCoro::Task<QList<Category>> ReportExportQueries::categoriesByName(AppDatabase &db)
{
    return db.run([](Connection &c) { return c.categories().select().orderBy(QStringLiteral("name ASC")).get(); });
}
