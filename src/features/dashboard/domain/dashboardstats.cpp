/*
 * Computes the dashboard's figures and holds them in a notifier. dashboardStats awaits four
 * repository reads in turn and folds them into one DashboardStats. DashboardStatsNotifier starts
 * that computation from its constructor and moves from loading to data or to an error text. The
 * trailing true on the provider marks it auto-disposing. timeAgo formats a bill's age for the
 * recent-bills list.
 */
#include "features/dashboard/domain/dashboardstats.h"

#include <QPointer>

#include "core/logging/applog.h"
#include "features/dashboard/data/dashboardrepository.h"
#include "features/reports/domain/dailysales.h"

const Provider<DashboardStatsNotifier> dashboardStatsProvider(
    QStringLiteral("dashboardStatsProvider"),
    [](ProviderContainer &c) { return std::make_shared<DashboardStatsNotifier>(c.read(dashboardRepositoryProvider)); },
    true);

QCoro::Task<DashboardStats> dashboardStats(DashboardRepository &dashboard, QDateTime now)
{
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Loading stats..."));
    const QDate today = now.toLocalTime().date();
    const QDateTime start = today.startOfDay();
    // The range ends at the next day's start rather than at 23:59:59, so no second late in the day
    // is left out.
    const QDateTime end = today.addDays(1).startOfDay();
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Date range - %1 to %2")
                                     .arg(start.toString(Qt::ISODateWithMs), end.toString(Qt::ISODateWithMs)));

    DashboardStats s;
    const QList<Bill> todays = co_await dashboard.liveBillsBetween(start, end);
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Found %1 bills today").arg(todays.size()));
    for (const Bill &b : todays)
        s.todaySales += b.totalAmount;
    s.todayBillCount = todays.size();
    // Zero bills give 0.0 instead of a division by zero; 3 bills totalling 150.0 give 50.0.
    s.averageOrderValue = s.todayBillCount > 0 ? s.todaySales / double(s.todayBillCount) : 0.0;

    s.lowStockCount = co_await dashboard.lowStockCount();
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Found %1 low stock items").arg(s.lowStockCount));

    s.recentBills = co_await dashboard.newestLiveBills(5);
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Found %1 recent bills").arg(s.recentBills.size()));
    AppLog::d(LogTag::dashboard, QStringLiteral("Dashboard: Stats - Sales: $%1, Bills: %2, Avg: $%3")
                                     .arg(s.todaySales)
                                     .arg(s.todayBillCount)
                                     .arg(s.averageOrderValue));

    // Six calendar days back, so a daylight-saving change cannot shift the week by an hour.
    const QDateTime seriesStart = today.addDays(-6).startOfDay();
    const QList<DailyRevenue> rows = co_await dashboard.dateWiseRevenue(seriesStart, end);
    // The rows hold only days that had sales; the fill is given the series start and today's start
    // as the range to lay them over.
    s.dailySales = fillDailySalesForRange(rows, seriesStart, start);
    co_return s;
}

DashboardStatsNotifier::DashboardStatsNotifier(std::shared_ptr<DashboardRepository> dashboard)
    : StateNotifier(AsyncValue<DashboardStats>::loading()), m_dashboard(std::move(dashboard))
{
    // The returned task is dropped; the computation runs on by itself and reports through
    // setState, and the state stays loading until then.
    compute();
}

QCoro::Task<> DashboardStatsNotifier::compute()
{
    // Checked after the await, because the notifier may be destroyed while the reads are in
    // flight; setState runs only on a live one.
    QPointer self = this;
    // The repository and its database live as long as this holder's copy of them; keep it for the
    // whole computation.
    std::shared_ptr<DashboardRepository> dashboard = m_dashboard;
    try {
        // The moment is taken once, so every read in this computation uses the same "today".
        DashboardStats stats = co_await dashboardStats(*dashboard, QDateTime::currentDateTime());
        if (self)
            setState(AsyncValue<DashboardStats>::data(std::move(stats)));
    } catch (...) {
        // Any exception becomes the failure state, carrying its description as text.
        if (self)
            setState(AsyncValue<DashboardStats>::failure(AppLog::describe(std::current_exception())));
    }
}

QString timeAgo(const QDateTime &then, const QDateTime &now)
{
    // A `then` in the future gives a negative count and so "Just now". 59 s gives 0 minutes and
    // also "Just now"; 7500 s gives 125 minutes, which is 2 hours, so "2 hours ago".
    const qint64 minutes = then.secsTo(now) / 60; // whole minutes, cut toward zero
    if (minutes < 1)
        return QStringLiteral("Just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" mins ago");
    const qint64 hours = minutes / 60;
    // 50 hours is more than 23, so it shows as 50 / 24 = 2, "2 days ago".
    if (hours > 23)
        return QString::number(hours / 24) + QStringLiteral(" days ago");
    return QString::number(hours) + QStringLiteral(" hours ago");
}
