/*
 * Runs the shared bill reads as single jobs on the database worker, each lambda capturing its
 * arguments by value. Statement text and the day fold come from BillStorageSql. Archived rows are
 * turned into live records through the archive mappers, so callers get the same types whichever
 * table a bill came from.
 */
#include "core/database/billstoragequeries.h"

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"
#include "core/database/billstoragesql.h"

namespace {

QString sql(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

QCoro::Task<QList<Bill>> BillStorageQueries::mergedBillsRecentPaged(AppDatabase &db, qint64 limit, qint64 offset)
{
    return db.run([limit, offset](Connection &c) {
        Statement q = c.query(sql(BillStorageSql::mergedRecentPaged), limit, offset);
        QList<Bill> out;
        // Both arms of the union select the same column list, so the live bills mapper can read
        // archived rows too.
        while (q.executeStep())
            out.append(c.bills().map(q));
        return out;
    });
}

QCoro::Task<std::optional<BillWithItems>> BillStorageQueries::billWithItems(AppDatabase &db, qint64 billId)
{
    return db.run([billId](Connection &c) -> std::optional<BillWithItems> {
        // The live table is checked first; an archived bill's lines come only from the archived
        // lines table.
        if (auto bill = c.bills().findById(billId))
            return BillWithItems{*bill, c.billItems().select().where(Where(QStringLiteral("bill_id = ?"), billId)).get()};
        const auto archived = c.archivedBills().findById(billId);
        if (!archived)
            return std::nullopt;
        BillWithItems out{billFromArchived(*archived), {}};
        for (const ArchivedBillItem &line :
             c.archivedBillItems().select().where(Where(QStringLiteral("bill_id = ?"), billId)).get())
            out.items.append(billItemFromArchived(line));
        return out;
    });
}

QCoro::Task<qint64> BillStorageQueries::mergedBillsTotalCount(AppDatabase &db)
{
    return db.run([](Connection &c) -> qint64 {
        Statement q = c.query(sql(BillStorageSql::mergedTotalCount));
        // Zero is returned when the statement yields no row or a NULL.
        return q.executeStep() && !q.isNull(0) ? q.getInt64(0) : 0;
    });
}

QCoro::Task<QList<DailyRevenue>> BillStorageQueries::dateWiseRevenue(AppDatabase &db, QDateTime start, QDateTime end)
{
    // The range is turned into Unix seconds on the calling thread, so the job carries only two
    // integers.
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        BillStorageSql::LocalDayFold fold;
        // One fold spans both tables, so a day with live and archived sales gets a single summed
        // entry.
        for (const char *text : BillStorageSql::dateWise) {
            Statement q = c.query(sql(text), s, e);
            while (q.executeStep())
                fold.add(q.getInt64(0), q.getDouble(1));
        }
        return fold.result();
    });
}
