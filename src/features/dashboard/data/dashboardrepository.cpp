#include "features/dashboard/data/dashboardrepository.h"

#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "features/dashboard/data/dashboardqueries.h"

using namespace Qt::Literals::StringLiterals;

const Provider<DashboardRepository> dashboardRepositoryProvider(
    u"dashboardRepositoryProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<DashboardRepository>(c.read(appDatabaseProvider)); });

DashboardRepository::DashboardRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

QCoro::Task<QList<Bill>> DashboardRepository::liveBillsBetween(QDateTime start, QDateTime end)
{
    return DashboardQueries::liveBillsBetween(*m_db, start, end);
}

QCoro::Task<qint64> DashboardRepository::lowStockCount()
{
    return DashboardQueries::lowStockCount(*m_db);
}

QCoro::Task<QList<Bill>> DashboardRepository::newestLiveBills(int limit)
{
    return DashboardQueries::newestLiveBills(*m_db, limit);
}

QCoro::Task<QList<QVariantMap>> DashboardRepository::dateWiseRevenue(QDateTime start, QDateTime end)
{
    return BillStorageQueries::dateWiseRevenue(*m_db, start, end);
}
