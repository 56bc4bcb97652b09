#pragma once

#include <QDateTime>
#include <QString>

#include <utility>

// A selected date range as the reports screen stores it: two local date-times.
struct ReportDateRange
{
    QDateTime start;
    QDateTime end;
    bool operator==(const ReportDateRange &) const = default;
};

// The day arithmetic of the reports screen and its exports. Every boundary is a local calendar
// day's midnight (QDate::addDays, then startOfDay), so a daylight-saving change never makes a
// day repeat, vanish, or a range slip by an hour.
namespace ReportDates {

// The local midnight that starts the day of `t`.
QDateTime midnightOf(const QDateTime &t);

// The range the screen opens with: 30 calendar days back from now, both ends keeping the time of day.
ReportDateRange defaultRange(const QDateTime &now);
// A preset chip: with thisMonth the first of the current month through today, else the last
// `days` calendar days including today; both ends at midnight.
ReportDateRange presetRange(const QDateTime &now, int days, bool thisMonth = false);
// The picker's choice, both days at their midnights.
ReportDateRange pickedRange(QDate start, QDate end);

// What the tabs hand to their queries: from the start day's midnight to the midnight after the
// end day (excluded by most queries).
std::pair<QDateTime, QDateTime> queryRange(const ReportDateRange &range);
// What the export menu works on: the same whole days as the tabs' queries.
std::pair<QDateTime, QDateTime> exportRange(const ReportDateRange &range);
// The identity of one load of the cards: counter, start and end in epoch milliseconds.
QString reportCacheKey(int reloadCounter, const ReportDateRange &range);
// from as "yyyyMMdd", "_", and the day before `to` as "yyyyMMdd": a range's first and last day.
QString dateStamp(const QDateTime &from, const QDateTime &to);

} // namespace ReportDates
