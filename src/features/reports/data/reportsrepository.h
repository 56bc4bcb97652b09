#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/dailyrevenue.h"
#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/reports/data/reportrows.h"

class AppDatabase;
class BillRepository;

// What the reports read: a range's figures, the stock, the bills a page at a time, and the rows the
// report writers (GST files, Z-report, custom export) walk. The reads of a range count live and
// archived bills together; half-open ranges take bills at or after `from` and before `to`,
// inclusive ones take `to` too. A failing read of a range, the stock or the writers' rows reaches
// the caller; the bills' reads answer empty (and log) as the bills' repository does. Each read is
// one job sent to the database worker when it is asked for, so reads asked for in turn are
// answered in that order.
class ReportsRepository
{
public:
    ReportsRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillRepository> bills);

    // Half-open.
    QCoro::Task<RevenueAndCount> revenueAndCount(QDateTime from, QDateTime to);
    // Revenue per local day that had sales, ascending. Inclusive.
    QCoro::Task<QList<DailyRevenue>> dateWiseRevenue(QDateTime from, QDateTime to);
    // At most 50, newest first (date-time, then id). Half-open.
    QCoro::Task<QList<Bill>> recentBillsInRange(QDateTime from, QDateTime to);
    // Live names first, then names found only in the archive. Half-open.
    QCoro::Task<QList<CategorySalesRow>> categoryWiseSales(QDateTime from, QDateTime to);
    // Per trimmed HSN code, highest final total first. Half-open.
    QCoro::Task<QList<HsnSummaryRow>> hsnSummaryInRange(QDateTime from, QDateTime to);
    // Per trimmed payment mode (blank modes skipped; modes equal once trimmed added together), in
    // the order the modes first appear. Half-open.
    QCoro::Task<QList<TenderEntry>> tenderBreakdown(QDateTime from, QDateTime to);
    // Grouped by the exact item name, highest revenue first. Half-open.
    QCoro::Task<QList<TopItemSalesRow>> topItemsByRevenue(QDateTime from, QDateTime to, qint64 limit);
    // The name of the first of topItemsByRevenue; none when the range sold nothing. Half-open.
    QCoro::Task<std::optional<QString>> topItemNameByRevenue(QDateTime from, QDateTime to);
    QCoro::Task<InventoryTotals> inventoryTotals();
    // Active items with limited stock, lowest stock first, at most 120.
    QCoro::Task<QList<Item>> itemsLowestStock();

    // The bills, live and archived, newest first, and their count.
    QCoro::Task<qint64> billCount();
    QCoro::Task<QList<Bill>> billsPage(qint64 limit, qint64 offset);
    const std::shared_ptr<BillRepository> &bills() const { return m_bills; }

    // The report writers' further reads. The per-row ones hand each row to `row` on the database
    // worker as it is read, so a large export never holds its rows in memory; `row` may throw to
    // stop (the error is handed on).
    // Half-open.
    QCoro::Task<qint64> modifiedBillCount(QDateTime from, QDateTime to);
    // Live and archived bills, newest first. Inclusive.
    QCoro::Task<QList<Bill>> billsInDateRange(QDateTime from, QDateTime to);
    // Lines of live and archived bills, newest bill first (date-time, then bill id, both
    // descending), the lines of one bill in their stored order. Half-open.
    QCoro::Task<> forEachBillLine(QDateTime from, QDateTime to, std::function<void(const BillLineExportRow &)> row);
    // Active items in the database's order, each with the name of its category (none when no
    // category has that id).
    QCoro::Task<> forEachActiveItem(std::function<void(const Item &, const std::optional<QString> &)> row);
    QCoro::Task<QList<Customer>> customersByName();
    QCoro::Task<QList<Category>> categoriesByName();
    // Runs `work` on the database worker after the reads asked before it: a writer formats a large
    // report there, so the screen's thread stays free.
    QCoro::Task<> onWorker(std::function<void()> work);

private:
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<BillRepository> m_bills;
};

// The repository over the app database and its bills, built again when the database is replaced.
extern const Provider<ReportsRepository> reportsRepositoryProvider;
