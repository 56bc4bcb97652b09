#pragma once

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"

class AppDatabase;

// The dashboard's own reads of the live tables.
class DashboardQueries
{
public:
    // Live bills whose date-time lies in [start, end], both ends included.
    static QCoro::Task<QList<Bill>> liveBillsBetween(AppDatabase &db, QDateTime start, QDateTime end);
    // Active items under the dashboard's low-stock alert (StockRules::dashboardLowStockSql).
    static QCoro::Task<qint64> lowStockCount(AppDatabase &db);
    // The live bills with the highest ids, highest first.
    static QCoro::Task<QList<Bill>> newestLiveBills(AppDatabase &db, int limit);
};
