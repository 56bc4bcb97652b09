#include "features/reports/data/reportsrepository.h"

#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "features/reports/data/reportqueries.h"
#include "features/billing/data/billrepository.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ReportsRepository> reportsRepositoryProvider(u"reportsRepositoryProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ReportsRepository>(c.read(appDatabaseProvider), c.read(billRepositoryProvider));
});

ReportsRepository::ReportsRepository(std::shared_ptr<AppDatabase> db, std::shared_ptr<BillRepository> bills)
    : m_db(std::move(db)), m_bills(std::move(bills))
{
}

QCoro::Task<RevenueAndCount> ReportsRepository::revenueAndCount(QDateTime from, QDateTime to)
{
    return ReportQueries::revenueAndCount(*m_db, from, to);
}

QCoro::Task<QList<QVariantMap>> ReportsRepository::dateWiseRevenue(QDateTime from, QDateTime to)
{
    return BillStorageQueries::dateWiseRevenue(*m_db, from, to);
}

QCoro::Task<QList<Bill>> ReportsRepository::recentBillsInRange(QDateTime from, QDateTime to)
{
    return ReportQueries::recentBillsInRange(*m_db, from, to);
}

QCoro::Task<QList<CategorySalesRow>> ReportsRepository::categoryWiseSales(QDateTime from, QDateTime to)
{
    return ReportQueries::categoryWiseSales(*m_db, from, to);
}

QCoro::Task<QList<HsnSummaryRow>> ReportsRepository::hsnSummaryInRange(QDateTime from, QDateTime to)
{
    return ReportQueries::hsnSummaryInRange(*m_db, from, to);
}

QCoro::Task<QList<TenderEntry>> ReportsRepository::tenderBreakdown(QDateTime from, QDateTime to)
{
    return ReportQueries::tenderBreakdown(*m_db, from, to);
}

QCoro::Task<QList<TopItemSalesRow>> ReportsRepository::topItemsByRevenue(QDateTime from, QDateTime to, qint64 limit)
{
    return ReportQueries::topItemsByRevenue(*m_db, from, to, limit);
}

QCoro::Task<InventoryTotals> ReportsRepository::inventoryTotals()
{
    return ReportQueries::inventoryTotals(*m_db);
}

QCoro::Task<QList<Item>> ReportsRepository::itemsLowestStock()
{
    return ReportQueries::itemsLowestStock(*m_db);
}

QCoro::Task<qint64> ReportsRepository::billCount()
{
    return m_bills->getTotalBillCount();
}

QCoro::Task<QList<Bill>> ReportsRepository::billsPage(qint64 limit, qint64 offset)
{
    return m_bills->getAllBills(limit, offset);
}

QCoro::Task<qint64> ReportsRepository::modifiedBillCount(QDateTime from, QDateTime to)
{
    return ReportQueries::modifiedBillCount(*m_db, from, to);
}

QCoro::Task<QList<Bill>> ReportsRepository::billsInDateRange(QDateTime from, QDateTime to)
{
    return ReportQueries::billsInDateRange(*m_db, from, to);
}

QCoro::Task<> ReportsRepository::forEachBillLine(QDateTime from, QDateTime to,
                                                 std::function<void(const BillLineExportRow &)> row)
{
    return ReportExportQueries::forEachBillLine(*m_db, from, to, std::move(row));
}

QCoro::Task<>
ReportsRepository::forEachActiveItem(std::function<void(const Item &, const std::optional<QString> &)> row)
{
    return ReportExportQueries::forEachActiveItem(*m_db, std::move(row));
}

QCoro::Task<QList<Customer>> ReportsRepository::customersByName()
{
    return ReportExportQueries::customersByName(*m_db);
}

QCoro::Task<QList<Category>> ReportsRepository::categoriesByName()
{
    return ReportExportQueries::categoriesByName(*m_db);
}

QCoro::Task<> ReportsRepository::onWorker(std::function<void()> work)
{
    auto job = [&work](Connection &) { work(); };
    co_await m_db->run(std::move(job));
}
