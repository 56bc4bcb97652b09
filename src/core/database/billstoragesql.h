#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>

#include "core/database/dailyrevenue.h"

// The statements and result folds of the bill reads core keeps (the bills a page at a time, their
// count, the revenue per day), shared by BillStorageQueries and the benchmarks that run the same
// work on bare SQLite. Ranges bind as Unix seconds, ?1 = start and ?2 = end.

namespace BillStorageSql {

// The bills' columns in the order the bill companion maps them; the reports' statements read them too.
#define ZEMBIRA_BILL_COLS                                                                                              \
    "id, bill_date_time, total_amount, tax_amount, discount_amount, payment_mode, customer_name, customer_phone, "     \
    "customer_id, original_bill_id, is_modified, modified_at, bill_number"

// Paging orders by date-time and then id, so equal date-times never make a page repeat or skip
// a bill. Each arm reads in index order and SQLite merges them.
inline constexpr const char *mergedRecentPaged =
    "SELECT " ZEMBIRA_BILL_COLS " FROM bills UNION ALL SELECT " ZEMBIRA_BILL_COLS " FROM archived_bills "
    "ORDER BY bill_date_time DESC, id DESC LIMIT ? OFFSET ?;";

inline constexpr const char *mergedTotalCount =
    "SELECT (SELECT COUNT(*) FROM bills) + (SELECT COUNT(*) FROM archived_bills);";

// Inclusive range; the days are folded in code by local calendar day.
inline constexpr const char *dateWise[2] = {
    "SELECT bill_date_time, total_amount FROM bills WHERE bill_date_time BETWEEN ?1 AND ?2;",
    "SELECT bill_date_time, total_amount FROM archived_bills WHERE bill_date_time BETWEEN ?1 AND ?2;"};

// Adds amounts to the local calendar day of their Unix-seconds time. Rows mostly arrive in time
// order, so the day of the previous row is reused instead of converting every time stamp.
class LocalDayFold
{
public:
    void add(qint64 secs, double amount)
    {
        if (secs < m_dayStart || secs >= m_nextDay) {
            const QDate day = QDateTime::fromSecsSinceEpoch(secs).date();
            m_day = day;
            m_dayStart = day.startOfDay().toSecsSinceEpoch();
            m_nextDay = day.addDays(1).startOfDay().toSecsSinceEpoch();
        }
        m_sums[m_day] += amount;
    }
    // One entry per day with sales, ascending.
    QList<DailyRevenue> result() const
    {
        QList<DailyRevenue> out;
        out.reserve(m_sums.size());
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it)
            out.append(DailyRevenue{it.key(), it.value()});
        return out;
    }

private:
    QMap<QDate, double> m_sums;
    QDate m_day;
    qint64 m_dayStart = 1;
    qint64 m_nextDay = 0;
};

} // namespace BillStorageSql
