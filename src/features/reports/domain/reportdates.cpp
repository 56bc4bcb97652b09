#include "features/reports/domain/reportdates.h"

namespace ReportDates {

QDateTime midnightOf(const QDateTime &t)
{
    return t.toLocalTime().date().startOfDay();
}

ReportDateRange defaultRange(const QDateTime &now)
{
    return {now.addDays(-30), now};
}

ReportDateRange presetRange(const QDateTime &now, int days, bool thisMonth)
{
    const QDate today = now.toLocalTime().date();
    const QDate first = thisMonth ? QDate(today.year(), today.month(), 1) : today.addDays(-(days - 1));
    return {first.startOfDay(), today.startOfDay()};
}

ReportDateRange pickedRange(QDate start, QDate end)
{
    return {start.startOfDay(), end.startOfDay()};
}

std::pair<QDateTime, QDateTime> queryRange(const ReportDateRange &range)
{
    return {midnightOf(range.start), range.end.toLocalTime().date().addDays(1).startOfDay()};
}

std::pair<QDateTime, QDateTime> exportRange(const ReportDateRange &range)
{
    // A file named by its days holds those days whole, as the figures on the screen count them,
    // also for the range the screen opens with, whose start keeps the time of day.
    return queryRange(range);
}

QString reportCacheKey(int reloadCounter, const ReportDateRange &range)
{
    return QString::number(reloadCounter) + u'-' + QString::number(range.start.toMSecsSinceEpoch()) + u'-' +
           QString::number(range.end.toMSecsSinceEpoch());
}

QString dateStamp(const QDateTime &from, const QDateTime &to)
{
    const QString pattern = QStringLiteral("yyyyMMdd");
    return from.toLocalTime().toString(pattern) + u'_' + to.toLocalTime().addDays(-1).toString(pattern);
}

} // namespace ReportDates
