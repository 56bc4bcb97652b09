#pragma once

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/reports/data/reportexportqueries.h"
#include "features/reports/data/reportrows.h"

class AppDatabase;
class BillRepository;

// What the reports read: a range's figures, the stock, the bills a page at a time, and the rows the
// report writers (GST files, Z-report, custom export) walk. A failing read of a range, the stock
// or the writers' rows reaches the caller; the bills' reads answer empty (and log) as the bills'
// repository does. Each read is sent to the database worker when it is asked for, so reads asked
// for in turn are answered in that order.
class ReportsRepository
{
public:
    ReportsRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillRepository> bills);

    QCoro::Task<RevenueAndCount> revenueAndCount(QDateTime from, QDateTime to);
    // Revenue per day that had sales.
    QCoro::Task<QList<QVariantMap>> dateWiseRevenue(QDateTime from, QDateTime to);
    QCoro::Task<QList<Bill>> recentBillsInRange(QDateTime from, QDateTime to);
    QCoro::Task<QList<CategorySalesRow>> categoryWiseSales(QDateTime from, QDateTime to);
    QCoro::Task<QList<HsnSummaryRow>> hsnSummaryInRange(QDateTime from, QDateTime to);
    QCoro::Task<QList<TenderEntry>> tenderBreakdown(QDateTime from, QDateTime to);
    QCoro::Task<QList<TopItemSalesRow>> topItemsByRevenue(QDateTime from, QDateTime to, qint64 limit);
    QCoro::Task<InventoryTotals> inventoryTotals();
    QCoro::Task<QList<Item>> itemsLowestStock();

    // The bills, live and archived, newest first, and their count.
    QCoro::Task<qint64> billCount();
    QCoro::Task<QList<Bill>> billsPage(qint64 limit, qint64 offset);
    const std::shared_ptr<BillRepository> &bills() const { return m_bills; }

    // The report writers' further reads; the per-row ones hand each row to `row` on the database
    // worker, as ReportExportQueries describes.
    QCoro::Task<qint64> modifiedBillCount(QDateTime from, QDateTime to);
    QCoro::Task<QList<Bill>> billsInDateRange(QDateTime from, QDateTime to);
    QCoro::Task<> forEachBillLine(QDateTime from, QDateTime to, std::function<void(const BillLineExportRow &)> row);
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
