#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/database/dailyrevenue.h"

// The per-day revenue series shared by the dashboard, the overview tab and the daily-sales
// exports, and what the chart draws of it. The exports write a day as "yyyy-MM-dd".

// Null gives 0, a number its value, anything else its text parsed as a double (0 when it does not parse).
double salesRevenueAsDouble(const QVariant &value);
// A day as "yyyy-MM-dd"; the local day of `t` so.
QString dateKey(QDate d);
QString dateKeyFromDateTime(const QDateTime &t);
// One entry per local day from the day of `start` through the day of `end` (none when the end
// comes first), each day's revenues added, 0.0 for days without sales. Days outside the range are
// dropped.
QList<DailyRevenue> fillDailySalesForRange(const QList<DailyRevenue> &rows, const QDateTime &start,
                                           const QDateTime &end);
// The value axis text without the symbol: 2.5M, 1.5K, 750.
QString compactAmount(double value);

// The chart's axes, worked out from the series.
namespace DailySalesAxes {
// The top of the value axis: 1.15 × the highest value, or 1 without a positive value.
double valueTop(const QList<double> &values);
// The value labels: 0 and every quarter of the top.
QList<double> valueLabelPositions(double top);
// The points that get a day label: every point up to 7; beyond that every ceil(n / 6)-th point
// (clamped to 1..31) plus the last.
QList<int> dayLabelPositions(int pointCount);
// The day label of an entry: its date as "d/M" (empty for no date).
QString dayLabel(const DailyRevenue &entry);
} // namespace DailySalesAxes
