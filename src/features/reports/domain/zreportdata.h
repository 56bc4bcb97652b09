#pragma once

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include "features/reports/data/reportrows.h"

class ReportsRepository;

// The register summary of one export range [start, end): takings per payment mode, the bill
// count, gross sales and how many bills were modified.
struct ZReportData
{
    QDateTime start;
    QDateTime end;
    QList<TenderEntry> tenderBreakdown; // in the order the query gives
    qint64 billCount = 0;
    double grossSales = 0.0;
    qint64 modifiedBillCount = 0;

    // Reads the three figures one after another; nothing is caught.
    static QCoro::Task<ZReportData> load(ReportsRepository &reports, QDateTime from, QDateTime to);
};
