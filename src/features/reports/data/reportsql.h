#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/database/billstoragesql.h"
#include "core/database/linediscount.h"
#include "features/reports/data/reportrows.h"

// The statements and result folds of the reports' reads, shared by ReportsRepository and the
// benchmarks that run the same work on bare SQLite. Ranges bind as Unix seconds, ?1 = start and
// ?2 = end.
//
// Line reads run once over the live tables and once over the archive, each only when its bill
// table holds a bill of the range (an indexed probe): without an index on the lines' bill id a
// join reads every line, so a range that lies wholly in one era need not pay for the other.
// Grouping happens in code with hash maps, which is cheaper than SQLite sorting every line.

namespace ReportSql {

inline constexpr const char *recentInRange =
    "SELECT " ZEMBIRA_BILL_COLS " FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 "
    "UNION ALL SELECT " ZEMBIRA_BILL_COLS " FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 "
    "ORDER BY bill_date_time DESC, id DESC LIMIT 50;";

inline constexpr const char *liveHasBills =
    "SELECT EXISTS (SELECT 1 FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2);";
inline constexpr const char *archiveHasBills =
    "SELECT EXISTS (SELECT 1 FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2);";

#define ZEMBIRA_LINES(COLS, BILLS, LINES)                                                                              \
    "SELECT " COLS " FROM " LINES " bi JOIN " BILLS " b ON b.id = bi.bill_id "                                         \
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2;"

// item_name, quantity, total
#define ZEMBIRA_TOP_COLS "bi.item_name, bi.quantity, bi.total"
inline constexpr const char *topItemLines[2] = {
    ZEMBIRA_LINES(ZEMBIRA_TOP_COLS, "bills", "bill_items"),
    ZEMBIRA_LINES(ZEMBIRA_TOP_COLS, "archived_bills", "archived_bill_items")};

// hsn_code, quantity, tax_percent, total, item_price, discount_amount, discount_percent; the
// figures are worked out in HsnFold.
#define ZEMBIRA_HSN_COLS                                                                                               \
    "bi.hsn_code, bi.quantity, bi.tax_percent, bi.total, bi.item_price, bi.discount_amount, bi.discount_percent"
inline constexpr const char *hsnLines[2] = {ZEMBIRA_LINES(ZEMBIRA_HSN_COLS, "bills", "bill_items"),
                                            ZEMBIRA_LINES(ZEMBIRA_HSN_COLS, "archived_bills", "archived_bill_items")};

// item_id, total; the items whose category still exists are read once and matched in CategoryFold
// instead of joining every line to them.
#define ZEMBIRA_CATEGORY_COLS "bi.item_id, bi.total"
inline constexpr const char *categoryLines[2] = {
    ZEMBIRA_LINES(ZEMBIRA_CATEGORY_COLS, "bills", "bill_items"),
    ZEMBIRA_LINES(ZEMBIRA_CATEGORY_COLS, "archived_bills", "archived_bill_items")};
inline constexpr const char *categoryOfItems =
    "SELECT i.id, c.id, c.name FROM items i JOIN categories c ON c.id = i.category_id;";

// payment_mode, total_amount
inline constexpr const char *tenderBills[2] = {
    "SELECT payment_mode, total_amount FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2;",
    "SELECT payment_mode, total_amount FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2;"};

inline constexpr const char *revenue[2] = {
    "SELECT COUNT(*), COALESCE(SUM(total_amount), 0.0) FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2;",
    "SELECT COUNT(*), COALESCE(SUM(total_amount), 0.0) FROM archived_bills "
    "WHERE bill_date_time >= ?1 AND bill_date_time < ?2;"};

inline constexpr const char *modified[2] = {
    "SELECT COUNT(*) FROM bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 AND is_modified != 0;",
    "SELECT COUNT(*) FROM archived_bills WHERE bill_date_time >= ?1 AND bill_date_time < ?2 AND is_modified != 0;"};

// Its one parameter is the low-stock limit (StockRules::lowStockLimit).
inline constexpr const char *inventoryTotals =
    "SELECT COUNT(*), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty <= 0 THEN 1 ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty BETWEEN 1 AND ? THEN 1 ELSE 0 END), 0), "
    "COALESCE(SUM(CASE WHEN COALESCE(unlimited_stock, 0) = 0 AND stock_qty > 0 THEN price * stock_qty ELSE 0 END), "
    "0.0) FROM items WHERE COALESCE(is_active, 1) != 0;";

// The bill-lines export: lines of live and archived bills of the range, newest bill first
// (date-time, then bill id, both descending), the lines of one bill in their stored order.
#define ZEMBIRA_EXPORT_LINE_COLS                                                                                       \
    "b.id, b.bill_date_time, bi.item_name, bi.item_price, bi.quantity, bi.tax_percent, bi.discount_percent, "          \
    "bi.discount_amount, bi.hsn_code, bi.total, bi.id"
inline constexpr const char *billLines =
    "SELECT " ZEMBIRA_EXPORT_LINE_COLS " FROM bill_items bi JOIN bills b ON b.id = bi.bill_id "
    "WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 "
    "UNION ALL SELECT " ZEMBIRA_EXPORT_LINE_COLS " FROM archived_bill_items bi JOIN archived_bills b "
    "ON b.id = bi.bill_id WHERE b.bill_date_time >= ?1 AND b.bill_date_time < ?2 "
    "ORDER BY 2 DESC, 1 DESC, 11 ASC;";

#undef ZEMBIRA_LINES
#undef ZEMBIRA_EXPORT_LINE_COLS
#undef ZEMBIRA_TOP_COLS
#undef ZEMBIRA_HSN_COLS
#undef ZEMBIRA_CATEGORY_COLS

// Groups keyed by the exact UTF-8 bytes SQLite returns (its BINARY collation), looked up without
// a copy per row.
struct Utf8Hash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V> using Utf8Map = std::unordered_map<std::string, V, Utf8Hash, std::equal_to<>>;

template <class V> V &groupOf(Utf8Map<V> &map, std::string_view key)
{
    auto it = map.find(key);
    if (it == map.end())
        it = map.emplace(std::string(key), V{}).first;
    return it->second;
}

inline QString fromUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

class TopItemsFold
{
public:
    void add(std::string_view name, qint64 quantity, double total)
    {
        auto &g = groupOf(m_groups, name);
        g.first += quantity;
        g.second += total;
    }
    // Highest revenue first, at most `limit`.
    QList<TopItemSalesRow> result(qint64 limit) const
    {
        QList<TopItemSalesRow> rows;
        rows.reserve(qsizetype(m_groups.size()));
        for (const auto &[name, g] : m_groups)
            rows.append(TopItemSalesRow{fromUtf8(name), g.first, g.second});
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.revenue > b.revenue; });
        if (limit >= 0 && rows.size() > limit)
            rows.resize(limit);
        return rows;
    }

private:
    Utf8Map<std::pair<qint64, double>> m_groups;
};

class HsnFold
{
public:
    // One line; hsnCode is empty for NULL. gross = price × quantity less the discount: the per-unit
    // amount × quantity when that amount is positive, else gross × percent ÷ 100. Tax goes on top
    // of the gross, except on a line whose stored total equals its gross with a positive rate: its
    // price held the tax, so the taxable value is carved out of the total.
    void add(std::string_view hsnCode, qint64 quantity, double taxPercent, double total, double price,
             double discountAmount, double discountPercent)
    {
        const double gross = price * double(quantity) - lineDiscount(price, quantity, discountPercent, discountAmount);
        const bool inclusive = taxPercent > 0 && std::abs(total - gross) <= 1e-9 * std::max(1.0, std::abs(total));
        const double taxable = inclusive ? total * 100.0 / (100.0 + taxPercent) : gross;
        const double tax = inclusive ? total - taxable : taxable * taxPercent / 100.0;

        // The code trimmed of spaces; none left (or NULL) is "Unassigned".
        while (!hsnCode.empty() && hsnCode.front() == ' ')
            hsnCode.remove_prefix(1);
        while (!hsnCode.empty() && hsnCode.back() == ' ')
            hsnCode.remove_suffix(1);
        Group &g = groupOf(m_groups, hsnCode.empty() ? std::string_view("Unassigned") : hsnCode);
        g.quantity += quantity;
        g.taxable += taxable;
        g.tax += tax;
        g.total += total;
        g.taxPercentSum += taxPercent;
        ++g.lines;
    }
    // Highest final total first.
    QList<HsnSummaryRow> result() const
    {
        QList<HsnSummaryRow> rows;
        for (const auto &[hsn, g] : m_groups)
            rows.append(
                HsnSummaryRow{fromUtf8(hsn), g.quantity, g.taxable, g.tax, g.total, g.taxPercentSum / double(g.lines)});
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.finalTotal > b.finalTotal; });
        return rows;
    }

private:
    struct Group
    {
        qint64 quantity = 0;
        double taxable = 0, tax = 0, total = 0, taxPercentSum = 0;
        qint64 lines = 0;
    };
    Utf8Map<Group> m_groups;
};

// Sums per category name over the lines' items as they are now: the live names first in name
// order, then names found only in the archive, in name order. A line whose item or that item's
// category no longer exists counts nowhere.
class CategoryFold
{
public:
    void add(int era, qint64 itemId, double total) { m_byItem[era][itemId] += total; }
    void addItem(qint64 itemId, qint64 categoryId, std::string_view categoryName)
    {
        m_categoryOfItem.emplace(itemId, categoryId);
        m_names.emplace(categoryId, std::string(categoryName));
    }
    QList<CategorySalesRow> result() const
    {
        std::map<std::string, double> byName[2];
        for (int era = 0; era < 2; ++era) {
            for (const auto &[item, sum] : m_byItem[era]) {
                const auto category = m_categoryOfItem.find(item);
                if (category != m_categoryOfItem.end())
                    byName[era][m_names.at(category->second)] += sum;
            }
        }
        QList<CategorySalesRow> out;
        auto append = [&](const std::string &name, double sum) { out.append(CategorySalesRow{fromUtf8(name), sum}); };
        for (const auto &[name, sum] : byName[0]) {
            auto archived = byName[1].find(name);
            append(name, sum + (archived != byName[1].end() ? archived->second : 0.0));
        }
        for (const auto &[name, sum] : byName[1])
            if (!byName[0].count(name))
                append(name, sum);
        return out;
    }

private:
    std::unordered_map<qint64, double> m_byItem[2];
    std::unordered_map<qint64, qint64> m_categoryOfItem;
    std::unordered_map<qint64, std::string> m_names;
};

// Per payment mode: groups of the exact stored mode in SQLite's grouping order (bytes), then
// trimmed; blank modes are skipped and modes equal once trimmed are added together.
class TenderFold
{
public:
    void add(std::string_view mode, double total)
    {
        auto &g = groupOf(m_groups, mode);
        ++g.first;
        g.second += total;
    }
    QList<TenderEntry> result() const
    {
        std::map<std::string, std::pair<qint64, double>> ordered(m_groups.begin(), m_groups.end());
        QList<TenderEntry> out;
        for (const auto &[raw, g] : ordered) {
            const QString mode = fromUtf8(raw).trimmed();
            if (mode.isEmpty())
                continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const TenderEntry &t) { return t.paymentMode == mode; });
            if (it != out.end()) {
                it->count += g.first;
                it->total += g.second;
            } else {
                out.append(TenderEntry{mode, g.first, g.second});
            }
        }
        return out;
    }

private:
    Utf8Map<std::pair<qint64, double>> m_groups;
};

} // namespace ReportSql
