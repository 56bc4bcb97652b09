#pragma once

#include <QList>

#include "core/database/dailyrevenue.h"
#include "features/reports/data/reportrows.h"

class QString;
class QWidget;

// What the charts module offers App, which opens it on the first chart (reportcharts.cpp, through
// core/platform/latemodule.h): the charts as ReportCharts names them.
struct ChartsModuleEntries
{
    QWidget *(*dailySalesLine)(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol,
                               QWidget *parent);
    QWidget *(*categoryRing)(const QList<CategorySalesRow> &rows, bool dark, QWidget *parent);
    // Step `step` (0, 1, …) of readying what the library pays for once per process; false once
    // nothing is left.
    bool (*warmUp)(int step);
};

extern "C" const ChartsModuleEntries *zembiraChartsModule();
