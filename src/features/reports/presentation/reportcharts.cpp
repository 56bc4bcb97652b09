#include "features/reports/presentation/reportcharts.h"

#include "core/look/messagecolors.h"
#include "features/reports/presentation/deferredchart.h"

#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

#include "core/logging/applog.h"
#include "core/platform/latemodule.h"
#include "features/reports/presentation/charts/chartsmodule.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The chart library's entry table, or why it could not be had.
struct ChartsModule
{
    const ChartsModuleEntries *entries = nullptr;
    QString error;
};

ChartsModule openChartsModule()
{
    ChartsModule module;
    module.entries = LateModule::entries<ChartsModuleEntries>(QStringLiteral(ZEMBIRA_CHARTS_MODULE),
                                                              "zembiraChartsModule", &module.error);
    return module;
}

// Opened once, on the first chart or by openInBackground(): a library that is missing or broken
// stays so for the life of the process. The opening is a job of the global thread pool, which the
// application waits for as it ends: an opening still under way as the process exits would run the
// library's initialisers, and App's that it depends on, again while their finalisers run (a static
// destroyed twice).
std::mutex g_openingMutex;
QFuture<ChartsModule> g_opening;
bool g_openingStarted = false;

QFuture<ChartsModule> opening()
{
    const std::lock_guard lock(g_openingMutex);
    if (!g_openingStarted) {
        g_opening = QtConcurrent::run(openChartsModule);
        g_openingStarted = true;
    }
    return g_opening;
}

const ChartsModule &chartsModule()
{
    // Not opened in the background yet: the job is taken back from the pool and run here, on the
    // asking thread, unless a pool thread has started it already.
    static const ChartsModule module = [] {
        const ChartsModule opened = opening().result();
        if (!opened.entries)
            AppLog::e(LogTag::reports, u"ReportCharts: the charts library could not be opened"_s, opened.error);
        return opened;
    }();
    return module;
}

QWidget *unavailable(QWidget *parent)
{
    return ReportWidgets::centredText(u"Error: Charts could not be loaded"_s, parent, MessageColors::errorText);
}

} // namespace

namespace ReportCharts {

void openInBackground()
{
    opening();
}

WarmUp warmUpStep()
{
    // Steps done so far, or -1 once none is left (UI thread only).
    static int next = 0;
    if (next < 0)
        return WarmUp::done;
    if (!opening().isFinished())
        return WarmUp::waiting;
    const ChartsModule &charts = chartsModule();
    if (!charts.entries || !charts.entries->warmUp(next++)) {
        next = -1;
        return WarmUp::done;
    }
    return WarmUp::more;
}

QWidget *dailySalesLine(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol, QWidget *parent)
{
    const ChartsModule &charts = chartsModule();
    return charts.entries ? charts.entries->dailySalesLine(series, dark, currencySymbol, parent) : unavailable(parent);
}

QWidget *categoryRing(const QList<CategorySalesRow> &rows, bool dark, QWidget *parent)
{
    const ChartsModule &charts = chartsModule();
    return charts.entries ? charts.entries->categoryRing(rows, dark, parent) : unavailable(parent);
}

bool takesChartLater(const QWidget *widget)
{
    return dynamic_cast<const DeferredChart *>(widget) != nullptr;
}

void attachChart(QWidget *widget)
{
    if (auto *chart = dynamic_cast<DeferredChart *>(widget))
        chart->attachChart();
}

} // namespace ReportCharts
