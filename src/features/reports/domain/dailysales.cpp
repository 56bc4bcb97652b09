/*
 * Turns stored revenue values and per-day rows into the day series and axis labels the chart
 * draws. Values are coerced to double, rows are summed per local calendar day and padded with zero
 * days, and the axes are scaled from the resulting values. The functions share no state and each
 * depends only on its arguments.
 */
#include "features/reports/domain/dailysales.h"

#include <QHash>

#include <algorithm>
#include <cmath>

double salesRevenueAsDouble(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    // Numeric types convert directly. Any other type falls to the text parse below, so "12.50 "
    // gives 12.5 and "abc" gives 0.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
}

QString dateKey(QDate d)
{
    // Fixed-width, zero-padded fields keep the key length constant, so year 5, month 3, day 7
    // gives "0005-03-07" and keys sort as text in date order.
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString dateKeyFromDateTime(const QDateTime &t)
{
    return dateKey(t.toLocalTime().date());
}

QList<DailyRevenue> fillDailySalesForRange(const QList<DailyRevenue> &rows, const QDateTime &start,
                                           const QDateTime &end)
{
    // Several rows for one date are added together, so rows of 100 and 50 on the same day give
    // 150.
    QHash<QDate, double> byDay;
    for (const DailyRevenue &row : rows)
        byDay[row.date] += row.totalRevenue;
    QList<DailyRevenue> out;
    const QDate last = end.toLocalTime().date();
    // Calendar days, not 24-hour steps: across a daylight-saving change the day neither repeats
    // nor goes missing.
    for (QDate day = start.toLocalTime().date(); day <= last; day = day.addDays(1))
        out.append(DailyRevenue{day, byDay.value(day, 0.0)});
    return out;
}

QString compactAmount(double value)
{
    // Thresholds are checked from the largest down, so 1,500,000 gives "1.5M" and 1,500 gives
    // "1.5K". Values under 1000, including negatives, are rounded whole, so 749.6 gives "750".
    if (value >= 1000000)
        return QString::number(value / 1000000, 'f', 1) + u'M';
    if (value >= 1000)
        return QString::number(value / 1000, 'f', 1) + u'K';
    return QString::number(std::round(value), 'f', 0);
}

namespace DailySalesAxes {

double valueTop(const QList<double> &values)
{
    double highest = 0.0;
    for (double v : values)
        highest = std::max(highest, v);
    // With a highest value of 200 the top is 230, leaving 15% headroom. All-zero or negative
    // values give 1 so the axis never has zero height.
    return highest > 0 ? highest * 1.15 : 1.0;
}

QList<double> valueLabelPositions(double top)
{
    QList<double> out;
    // Five labels: a top of 230 gives 0, 57.5, 115, 172.5 and 230.
    for (int q = 0; q <= 4; ++q)
        out.append(top * q / 4);
    return out;
}

QList<int> dayLabelPositions(int pointCount)
{
    QList<int> out;
    if (pointCount <= 7) {
        for (int i = 0; i < pointCount; ++i)
            out.append(i);
        return out;
    }
    // The +5 makes the division round up: 30 points give step 5, labelling 0, 5, …, 25 and 29.
    // With 200 points, 205 / 6 = 34 is clamped to 31. A count of zero or less returns empty from
    // the first branch.
    const int step = std::clamp((pointCount + 5) / 6, 1, 31);
    for (int i = 0; i < pointCount; ++i) {
        // The last point is labelled even off the step, so the range's final day always shows.
        if (i % step == 0 || i == pointCount - 1)
            out.append(i);
    }
    return out;
}

QString dayLabel(const DailyRevenue &entry)
{
    return entry.date.isValid() ? entry.date.toString(QStringLiteral("d/M")) : QString();
}

} // namespace DailySalesAxes
