#pragma once

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/database/dailyrevenue.h"
#include "core/database/records.h"
#include "core/providers/providercontainer.h"

class AppDatabase;

// What the dashboard reads: its own reads of the live tables and the revenue per day it shares with
// the reports. Each read is sent to the database worker when it is asked for; nothing is caught.
class DashboardRepository
{
public:
    explicit DashboardRepository(std::shared_ptr<AppDatabase> db);

    // Live bills whose date-time lies in [start, end], both ends included.
    QCoro::Task<QList<Bill>> liveBillsBetween(QDateTime start, QDateTime end);
    // Active items under the dashboard's low-stock alert (StockRules::dashboardLowStockSql).
    QCoro::Task<qint64> lowStockCount();
    // The live bills with the highest ids, highest first.
    QCoro::Task<QList<Bill>> newestLiveBills(int limit);
    // Revenue per local day that had sales, live and archived, both ends included, ascending.
    QCoro::Task<QList<DailyRevenue>> dateWiseRevenue(QDateTime start, QDateTime end);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The repository over the app database, built again when the database is replaced.
extern const Provider<DashboardRepository> dashboardRepositoryProvider;
