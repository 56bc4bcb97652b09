/*
 * Builds a register summary for one range by awaiting the repository's tender breakdown, its
 * revenue-and-count totals and its modified-bill count in turn, then copying each into a
 * ZReportData that also keeps the range.
 */
#include "features/reports/domain/zreportdata.h"

#include "features/reports/data/reportsrepository.h"

QCoro::Task<ZReportData> ZReportData::load(ReportsRepository &reports, QDateTime from, QDateTime to)
{
    ZReportData z;
    z.start = from;
    z.end = to;
    z.tenderBreakdown = co_await reports.tenderBreakdown(from, to);
    const RevenueAndCount totals = co_await reports.revenueAndCount(from, to);
    z.billCount = totals.billCount;
    z.grossSales = totals.totalRevenue;
    z.modifiedBillCount = co_await reports.modifiedBillCount(from, to);
    co_return z;
}
