#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/records.h"
#include "features/reports/data/reportrows.h"

class AppDatabase;

// The reads behind the reports and their exports. Each counts live and archived bills together and
// runs as one job on the database worker. Half-open ranges take bills at or after `start` and
// before `end`; inclusive ones take `end` too. Nothing is caught: a failing statement fails the task.
class ReportQueries
{
public:
    // Grouped by the exact item name, highest revenue first. Half-open.
    static QCoro::Task<QList<TopItemSalesRow>> topItemsByRevenue(AppDatabase &db, QDateTime start, QDateTime end,
                                                                 qint64 limit);
    // Per trimmed payment mode (blank modes skipped; modes equal once trimmed added together), in
    // the order the modes first appear. Half-open.
    static QCoro::Task<QList<TenderEntry>> tenderBreakdown(AppDatabase &db, QDateTime start, QDateTime end);
    // Active items with limited stock, lowest stock first, at most 120.
    static QCoro::Task<QList<Item>> itemsLowestStock(AppDatabase &db);
    static QCoro::Task<InventoryTotals> inventoryTotals(AppDatabase &db);
    // Per trimmed HSN code, highest final total first. Half-open.
    static QCoro::Task<QList<HsnSummaryRow>> hsnSummaryInRange(AppDatabase &db, QDateTime start, QDateTime end);
    // Live names first, then names found only in the archive. Half-open.
    static QCoro::Task<QList<CategorySalesRow>> categoryWiseSales(AppDatabase &db, QDateTime start, QDateTime end);
    // At most 50, newest first (date-time, then id). Half-open.
    static QCoro::Task<QList<Bill>> recentBillsInRange(AppDatabase &db, QDateTime start, QDateTime end);
    static QCoro::Task<std::optional<QString>> topItemNameByRevenue(AppDatabase &db, QDateTime start, QDateTime end);
    static QCoro::Task<RevenueAndCount> revenueAndCount(AppDatabase &db, QDateTime start, QDateTime end);
    static QCoro::Task<qint64> modifiedBillCount(AppDatabase &db, QDateTime start, QDateTime end);
    // Live and archived bills, newest first. Inclusive.
    static QCoro::Task<QList<Bill>> billsInDateRange(AppDatabase &db, QDateTime start, QDateTime end);
};
