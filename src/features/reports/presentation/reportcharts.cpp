#include "features/reports/presentation/reportcharts.h"

#include "features/reports/presentation/deferredchart.h"

#include <QString>

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>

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
// stays so for the life of the process.
std::mutex g_openingMutex;
std::shared_future<ChartsModule> g_opening;

std::shared_future<ChartsModule> opening(std::launch how)
{
    const std::lock_guard lock(g_openingMutex);
    if (!g_opening.valid())
        g_opening = std::async(how, openChartsModule).share();
    return g_opening;
}

const ChartsModule &chartsModule()
{
    // Not opened in the background yet: opened here, on the asking thread.
    static const ChartsModule &module = []() -> const ChartsModule & {
        const ChartsModule &opened = opening(std::launch::deferred).get();
        if (!opened.entries)
            AppLog::e(LogTag::reports, u"ReportCharts: the charts library could not be opened"_s, opened.error);
        return opened;
    }();
    return module;
}

QWidget *unavailable(QWidget *parent)
{
    return ReportWidgets::centredText(u"Error: Charts could not be loaded"_s, parent, ReportWidgets::errorRed);
}

} // namespace

namespace ReportCharts {

void openInBackground()
{
    try {
        opening(std::launch::async);
    } catch (const std::system_error &) {
        // No thread to be had: the first chart opens the library itself.
    }
}

WarmUp warmUpStep()
{
    // Steps done so far, or -1 once none is left (UI thread only).
    static int next = 0;
    if (next < 0)
        return WarmUp::done;
    // Opened on a thread of its own when one can be had, else here, as the first chart would.
    openInBackground();
    const std::shared_future<ChartsModule> opened = opening(std::launch::deferred);
    if (opened.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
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
