#pragma once

#include <QList>

#include "core/database/dailyrevenue.h"
#include "features/reports/data/reportrows.h"

class QString;
class QWidget;

// The reports' charts. They are drawn by a library of their own, opened on the first chart, so the
// chart library (and the graphics libraries it brings) is not loaded at start-up. When that library
// cannot be opened, each chart's place says so in red and the reason is logged.
namespace ReportCharts {

// Starts opening the chart library in the global thread pool, so that the first chart finds it open
// instead of opening it on the UI thread; a chart asked for meanwhile waits for that opening. Does
// nothing once the opening has started.
void openInBackground();

// Where readying the chart library's one-time costs stands after one more step of it.
enum class WarmUp {
    waiting, // the library is still opening in the pool: nothing was done
    more,    // a step was done, more are left
    done,    // nothing is left (or the library cannot be had)
};
// Does the next step of paying, on sample charts never shown, for what the first chart in a process
// pays for on top of its own making (each step well under a frame, the whole once per process):
// call on the UI thread, one step an event-loop turn, while the screen waits for its figures.
WarmUp warmUpStep();

// Each chart is a DeferredChart (deferredchart.h), except the text shown in its place when the library is missing.
// Revenue per day as a line ("dailySalesLineChart"): one entry per day.
QWidget *dailySalesLine(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol, QWidget *parent);
// The categories' revenue as a ring of shares ("categoryPieChart"), one slice per row in the
// category colours; it grows in when `parent` is on screen.
QWidget *categoryRing(const QList<CategorySalesRow> &rows, bool dark, QWidget *parent);
// Whether the widget is such a chart, whose chart is still to be taken or already taken (the
// text shown when the library cannot be opened is none).
bool takesChartLater(const QWidget *widget);
// Gives such a chart its chart now, at the size of the place it is made for; anything else is
// left as it is.
void attachChart(QWidget *widget);

} // namespace ReportCharts
