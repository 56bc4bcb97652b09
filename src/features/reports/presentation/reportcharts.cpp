#include "features/reports/presentation/reportcharts.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QString>

#include <future>
#include <mutex>
#include <system_error>

#include "core/logging/applog.h"
#include "features/reports/presentation/charts/chartsmodule.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The chart library's functions, or why they could not be had.
struct ChartsModule
{
    decltype(&zembiraChartsDailySalesLine) dailySalesLine = nullptr;
    decltype(&zembiraChartsCategoryRing) categoryRing = nullptr;
    QString error;
};

ChartsModule openChartsModule()
{
    ChartsModule module;
    // It lies beside this library, in the build tree and wherever the two are copied together.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void *>(&openChartsModule), &self) || !self.dli_fname) {
        module.error = u"cannot tell where the application library lies"_s;
        return module;
    }
    const QString path =
        QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + u'/' + QStringLiteral(ZEMBIRA_CHARTS_MODULE);
    // Never closed: the charts it makes use its code for as long as they live.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        module.error = QString::fromLocal8Bit(dlerror());
        return module;
    }
    module.dailySalesLine =
        reinterpret_cast<decltype(&zembiraChartsDailySalesLine)>(dlsym(handle, "zembiraChartsDailySalesLine"));
    module.categoryRing =
        reinterpret_cast<decltype(&zembiraChartsCategoryRing)>(dlsym(handle, "zembiraChartsCategoryRing"));
    if (!module.dailySalesLine || !module.categoryRing)
        module.error = path + u" lacks the chart functions"_s;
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
        if (!opened.error.isEmpty())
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

QWidget *dailySalesLine(const QList<QVariantMap> &series, bool dark, const QString &currencySymbol, QWidget *parent)
{
    const ChartsModule &charts = chartsModule();
    return charts.error.isEmpty() ? charts.dailySalesLine(series, dark, currencySymbol, parent) : unavailable(parent);
}

QWidget *categoryRing(const QList<QVariantMap> &rows, bool dark, QWidget *parent)
{
    const ChartsModule &charts = chartsModule();
    return charts.error.isEmpty() ? charts.categoryRing(rows, dark, parent) : unavailable(parent);
}

// The chart views' class lives in the chart library, which this one does not link: they are known
// by their invokable method.
bool takesChartLater(const QWidget *widget)
{
    return widget->metaObject()->indexOfMethod("attachChart()") >= 0;
}

void attachChart(QWidget *widget)
{
    if (takesChartLater(widget))
        QMetaObject::invokeMethod(widget, "attachChart");
}

} // namespace ReportCharts
