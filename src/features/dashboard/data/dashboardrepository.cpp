/*
 * Provides the dashboard's reads over one shared AppDatabase. It runs the same three queries as
 * DashboardQueries and takes the revenue per day from BillStorageQueries. The provider builds the
 * repository from whatever appDatabaseProvider currently gives. Each method hands back the
 * database's task unchanged, with no error handling of its own.
 */
#include "features/dashboard/data/dashboardrepository.h"

#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "core/database/stockrules.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DashboardRepository> dashboardRepositoryProvider(
    u"dashboardRepositoryProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<DashboardRepository>(c.read(appDatabaseProvider)); });

DashboardRepository::DashboardRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

QCoro::Task<QList<Bill>> DashboardRepository::liveBillsBetween(QDateTime start, QDateTime end)
{
    // Converted here so the lambda captures integers only; BETWEEN then includes both end seconds.
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return m_db->run([s, e](Connection &c) {
        return c.bills().select().where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e)).get();
    });
}

QCoro::Task<qint64> DashboardRepository::lowStockCount()
{
    return m_db->run([](Connection &c) -> qint64 {
        // The low-stock condition comes from StockRules as an SQL fragment, and lowStockLimit is
        // bound as its parameter.
        Statement q =
            c.query(u"SELECT COUNT(*) FROM items WHERE "_s + QLatin1StringView(StockRules::dashboardLowStockSql) + u';',
                    StockRules::lowStockLimit);
        return q.executeStep() ? q.getInt64(0) : 0;
    });
}

QCoro::Task<QList<Bill>> DashboardRepository::newestLiveBills(int limit)
{
    // Ordered by id, not by bill_date_time, so "newest" means most recently inserted.
    return m_db->run(
        [limit](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id DESC")).limit(limit).get(); });
}

// The reports read the same series: the read lies with the bill reads both share.
QCoro::Task<QList<DailyRevenue>> DashboardRepository::dateWiseRevenue(QDateTime start, QDateTime end)
{
    // Uses the same shared query the reports use, so both show the same series.
    return BillStorageQueries::dateWiseRevenue(*m_db, start, end);
}
