/*
 * Counts live and archived bills in one database job, and moves bills dated before a cut-off into
 * the archive tables batch by batch. Each batch is its own transaction and moves at most
 * kBatchSize bills with their lines. The loop repeats until a batch finds nothing left, so the
 * total it returns adds up every batch that committed.
 */
#include "features/backup/data/billarchiveservice.h"

#include "core/database/appdatabase.h"
#include "core/database/archivedbillmappers.h"

using namespace Qt::Literals::StringLiterals;

// Builds the service from the app database that the container provides.
const Provider<BillArchiveService>
    billArchiveServiceProvider(u"billArchiveServiceProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<BillArchiveService>(c.read(appDatabaseProvider));
    });

QCoro::Task<BillCounts> BillArchiveService::billCounts()
{
    auto job = [](Connection &c) {
        const auto count = [&c](const QString &sql) -> qint64 {
            Statement q = c.prepare(sql);
            // COUNT(*) yields one row even on an empty table; the 0 is for a statement that yields
            // no row.
            return q.executeStep() ? q.getInt64(0) : 0;
        };
        return BillCounts{count(u"SELECT COUNT(*) AS c FROM bills"_s),
                          count(u"SELECT COUNT(*) AS c FROM archived_bills"_s)};
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<int> BillArchiveService::archiveBillsBefore(QDateTime cutoff)
{
    int total = 0;
    const qint64 cutoffSeconds = cutoff.toSecsSinceEpoch();
    for (;;) {
        auto batch = [cutoffSeconds](Connection &c) -> int {
            QList<qint64> ids;
            // The lowest ids come first, at most kBatchSize of them; each moved bill is deleted,
            // so the next batch's query starts past it without an offset.
            Statement q = c.query(u"SELECT id FROM bills WHERE bill_date_time < ? ORDER BY id ASC LIMIT ?"_s,
                                  cutoffSeconds, qint64(kBatchSize));
            while (q.executeStep())
                ids << q.getInt64(0);
            if (ids.isEmpty())
                return 0;
            QList<Bill> bills;
            for (qint64 id : ids) {
                // An id whose lookup finds nothing is skipped, so the count returned covers only
                // the bills actually moved.
                if (auto bill = c.bills().findById(id))
                    bills << *bill;
            }
            for (const Bill &bill : bills) {
                const QList<BillItem> lines =
                    c.billItems().select().where(Where(u"bill_id = ?"_s, bill.id)).orderBy(u"id"_s).get();
                c.archivedBills().insert(archivedBillCompanionFromBill(bill));
                for (const BillItem &line : lines)
                    c.archivedBillItems().insert(archivedBillItemCompanionFromBillItem(line));
                // Each bill and its lines are copied to the archive before any of them is deleted,
                // and the lines go before their bill.
                c.billItems().deleteWhere(Where(u"bill_id = ?"_s, bill.id));
                c.bills().deleteById(bill.id);
            }
            return int(bills.size());
        };
        const int moved = co_await m_db->transaction(std::move(batch));
        // A batch that moved nothing ends the loop, because no bill before the cut-off remains.
        if (moved == 0)
            break;
        total += moved;
    }
    co_return total;
}
