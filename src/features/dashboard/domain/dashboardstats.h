#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/database/dailyrevenue.h"
#include "core/database/records.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class DashboardRepository;

// The dashboard's figures, computed together.
struct DashboardStats
{
    double todaySales = 0.0;
    qint64 todayBillCount = 0;
    double averageOrderValue = 0.0;
    qint64 lowStockCount = 0;
    QList<Bill> recentBills;        // the five newest live bills, highest id first
    QList<DailyRevenue> dailySales; // seven days, six days ago through today
};

// Computes the figures for the local day of `now`, reading one after another: today's live bills
// (both midnights included), the low-stock items, the five newest live bills and the week's
// revenue per day (live and archived). Nothing is caught.
QCoro::Task<DashboardStats> dashboardStats(DashboardRepository &dashboard, QDateTime now);

// Holds one computation of the figures: loading, then data or the error text. Created when the
// dashboard watches it, it computes at once; invalidating the provider computes afresh.
class DashboardStatsNotifier : public StateNotifier<AsyncValue<DashboardStats>>
{
    Q_OBJECT
public:
    explicit DashboardStatsNotifier(std::shared_ptr<DashboardRepository> dashboard);

private:
    QCoro::Task<> compute();
    std::shared_ptr<DashboardRepository> m_dashboard;
};

// Auto-disposing: every return to the dashboard computes the figures again.
extern const Provider<DashboardStatsNotifier> dashboardStatsProvider;

// How long ago a bill was made, in whole units: "Just now", "5 mins ago", "3 hours ago", "2 days ago".
QString timeAgo(const QDateTime &then, const QDateTime &now);
