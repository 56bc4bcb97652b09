#pragma once

// The SQL of the reporting queries, shared by BillStorageQueries and the benchmarks that run the
// same statements on bare SQLite. Ranges bind as Unix seconds: (start, end) for each bill table.

namespace BillStorageSql {

#define ZEMBIRA_BILL_COLS                                                                                             \
    "id, bill_date_time, total_amount, tax_amount, discount_amount, payment_mode, customer_name, customer_phone, "    \
    "customer_id, original_bill_id, is_modified, modified_at, bill_number"

// Paging and the recent list order by date-time and then id, so equal date-times never make a
// page repeat or skip a bill. Each arm reads in index order and SQLite merges them.
inline constexpr const char *mergedRecentPaged =
    "SELECT " ZEMBIRA_BILL_COLS " FROM bills UNION ALL SELECT " ZEMBIRA_BILL_COLS " FROM archived_bills "
    "ORDER BY bill_date_time DESC, id DESC LIMIT ? OFFSET ?;";

inline constexpr const char *mergedTotalCount =
    "SELECT (SELECT COUNT(*) FROM bills) + (SELECT COUNT(*) FROM archived_bills);";

inline constexpr const char *recentInRange =
    "SELECT " ZEMBIRA_BILL_COLS " FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 "
    "UNION ALL SELECT " ZEMBIRA_BILL_COLS " FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 "
    "ORDER BY bill_date_time DESC, id DESC LIMIT 50;";

#define ZEMBIRA_LINES_OF_RANGE(COLS)                                                                                  \
    "SELECT " COLS " FROM bill_items bi JOIN bills b ON b.id = bi.bill_id "                                            \
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 "                                                          \
    "UNION ALL SELECT " COLS " FROM archived_bill_items bi JOIN archived_bills b ON b.id = bi.bill_id "               \
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2"

inline constexpr const char *topItemsByRevenue =
    "SELECT item_name, SUM(quantity), SUM(total) AS revenue FROM (" ZEMBIRA_LINES_OF_RANGE(
        "bi.item_name, bi.quantity, bi.total") ") GROUP BY item_name ORDER BY revenue DESC LIMIT ?3;";

inline constexpr const char *tenderBreakdown =
    "SELECT payment_mode, COUNT(*), SUM(total_amount) FROM ("
    "SELECT payment_mode, total_amount FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 "
    "UNION ALL SELECT payment_mode, total_amount FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2"
    ") GROUP BY payment_mode;";

// gross = price × quantity; the discount is the per-unit amount × quantity when that amount is
// positive, else gross × percent ÷ 100; taxable = gross − discount, tax on top. A line whose
// stored total equals its taxable value (with a positive rate) had the tax inside its price: its
// taxable value is carved out of the total instead.
#define ZEMBIRA_HSN_LINE                                                                                              \
    "CASE WHEN TRIM(COALESCE(bi.hsn_code, '')) = '' THEN 'Unassigned' ELSE TRIM(bi.hsn_code) END AS hsn, "            \
    "bi.quantity AS quantity, bi.tax_percent AS tax_percent, bi.total AS total, "                                      \
    "bi.item_price * bi.quantity - CASE WHEN bi.discount_amount > 0 THEN bi.discount_amount * bi.quantity "            \
    "ELSE (bi.item_price * bi.quantity) * (bi.discount_percent / 100.0) END AS gross"

inline constexpr const char *hsnSummary =
    "SELECT hsn, SUM(quantity), SUM(taxable), SUM(tax), SUM(total), AVG(tax_percent) FROM ("
    "SELECT hsn, quantity, tax_percent, total, "
    "CASE WHEN inclusive THEN total * 100.0 / (100.0 + tax_percent) ELSE gross END AS taxable, "
    "CASE WHEN inclusive THEN total - total * 100.0 / (100.0 + tax_percent) ELSE gross * tax_percent / 100.0 END "
    "AS tax FROM ("
    "SELECT *, (tax_percent > 0 AND ABS(total - gross) <= 1e-9 * MAX(1.0, ABS(total))) AS inclusive FROM ("
    ZEMBIRA_LINES_OF_RANGE(ZEMBIRA_HSN_LINE) "))) GROUP BY hsn ORDER BY SUM(total) DESC;";

#define ZEMBIRA_CATEGORY_SALES(BILLS, LINES)                                                                          \
    "SELECT c.name, SUM(bi.total) FROM " LINES " bi JOIN " BILLS " b ON b.id = bi.bill_id "                            \
    "JOIN items i ON i.id = bi.item_id JOIN categories c ON c.id = i.category_id "                                     \
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 GROUP BY c.name;"

inline constexpr const char *categorySalesLive = ZEMBIRA_CATEGORY_SALES("bills", "bill_items");
inline constexpr const char *categorySalesArchived = ZEMBIRA_CATEGORY_SALES("archived_bills", "archived_bill_items");

// Inclusive range; the days are folded in code by local calendar day.
inline constexpr const char *dateWiseLive =
    "SELECT bill_date_time, total_amount FROM bills WHERE bill_date_time BETWEEN ?1 AND ?2;";
inline constexpr const char *dateWiseArchived =
    "SELECT bill_date_time, total_amount FROM archived_bills WHERE bill_date_time BETWEEN ?1 AND ?2;";

inline constexpr const char *revenueLive =
    "SELECT COUNT(*), COALESCE(SUM(total_amount), 0.0) FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2;";
inline constexpr const char *revenueArchived =
    "SELECT COUNT(*), COALESCE(SUM(total_amount), 0.0) FROM archived_bills "
    "WHERE bill_date_time >= ?1 AND bill_date_time < ?2;";

inline constexpr const char *modifiedLive =
    "SELECT COUNT(*) FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 AND is_modified != 0;";
inline constexpr const char *modifiedArchived =
    "SELECT COUNT(*) FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 AND is_modified != 0;";

inline constexpr const char *inventoryTotals =
    "SELECT COUNT(*), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty <= 0 THEN 1 ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty BETWEEN 1 AND 10 THEN 1 ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty > 0 THEN price * stock_qty ELSE 0 END), "
    "0.0) FROM items WHERE COALESCE(is_active, 1) != 0;";

#undef ZEMBIRA_BILL_COLS
#undef ZEMBIRA_LINES_OF_RANGE
#undef ZEMBIRA_HSN_LINE
#undef ZEMBIRA_CATEGORY_SALES

} // namespace BillStorageSql

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QVariantMap>

namespace BillStorageSql {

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
    // {"date": "yyyy-MM-dd", "totalRevenue"} per day with sales, ascending.
    QList<QVariantMap> result() const
    {
        QList<QVariantMap> out;
        out.reserve(m_sums.size());
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            QVariantMap row;
            row.insert(QStringLiteral("date"), it.key().toString(QStringLiteral("yyyy-MM-dd")));
            row.insert(QStringLiteral("totalRevenue"), it.value());
            out.append(row);
        }
        return out;
    }

private:
    QMap<QDate, double> m_sums;
    QDate m_day;
    qint64 m_dayStart = 1;
    qint64 m_nextDay = 0;
};

} // namespace BillStorageSql
