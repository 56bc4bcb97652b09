#include "features/reports/domain/zreportdata.h"

QCoro::Task<ZReportData> ZReportData::load(AppDatabase &db, QDateTime from, QDateTime to)
{
    ZReportData z;
    z.start = from;
    z.end = to;
    z.tenderBreakdown = co_await BillStorageQueries::tenderBreakdown(db, from, to);
    const RevenueAndCount totals = co_await BillStorageQueries::revenueAndCount(db, from, to);
    z.billCount = totals.billCount;
    z.grossSales = totals.totalRevenue;
    z.modifiedBillCount = co_await BillStorageQueries::modifiedBillCount(db, from, to);
    co_return z;
}
