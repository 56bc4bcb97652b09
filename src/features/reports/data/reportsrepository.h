#pragma once

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/database/records.h"
#include "core/database/reportrows.h"
#include "core/providers/providercontainer.h"

class AppDatabase;
class BillRepository;

// What the reports read: a range's figures, the stock, the bills a page at a time, and the
// database the report writers walk. A failing read of a range or the stock reaches the caller; the
// bills' reads answer empty (and log) as the bills' repository does. Each read is sent to the
// database worker when it is asked for, so reads asked for in turn are answered in that order.
class ReportsRepository
{
public:
    ReportsRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillRepository> bills);

    QCoro::Task<RevenueAndCount> revenueAndCount(QDateTime from, QDateTime to);
    // Revenue per day that had sales.
    QCoro::Task<QList<QVariantMap>> dateWiseRevenue(QDateTime from, QDateTime to);
    QCoro::Task<QList<Bill>> recentBillsInRange(QDateTime from, QDateTime to);
    QCoro::Task<QList<QVariantMap>> categoryWiseSales(QDateTime from, QDateTime to);
    QCoro::Task<QList<HsnSummaryRow>> hsnSummaryInRange(QDateTime from, QDateTime to);
    QCoro::Task<QList<TenderEntry>> tenderBreakdown(QDateTime from, QDateTime to);
    QCoro::Task<QList<TopItemSalesRow>> topItemsByRevenue(QDateTime from, QDateTime to, qint64 limit);
    QCoro::Task<InventoryTotals> inventoryTotals();
    QCoro::Task<QList<Item>> itemsLowestStock();

    // The bills, live and archived, newest first, and their count.
    QCoro::Task<qint64> billCount();
    QCoro::Task<QList<Bill>> billsPage(qint64 limit, qint64 offset);
    const std::shared_ptr<BillRepository> &bills() const { return m_bills; }

    // The database the report writers (GST files, Z-report, custom export) read.
    AppDatabase &database() const { return *m_db; }

private:
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<BillRepository> m_bills;
};

// The repository over the app database and its bills, built again when the database is replaced.
extern const Provider<ReportsRepository> reportsRepositoryProvider;
