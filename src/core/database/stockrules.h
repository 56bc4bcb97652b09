#pragma once

#include <QtGlobal>

struct Item;

// The three low-stock rules of the shop, one name each. They share one limit but draw it
// differently; every figure and list that speaks of low stock uses exactly one of them. An item
// with unlimited stock tracks none and never meets any of them. Whether an item is active is the
// scope of a count or list, not a stock rule.
namespace StockRules {

inline constexpr qint64 lowStockLimit = 10;

// Low stock as a stock class (product cells, the register, the reports' stock figures):
// 1 to 10. Out of stock, at 0 or below, is a class of its own.
constexpr bool isLowStockQty(qint64 qty)
{
    return qty >= 1 && qty <= lowStockLimit;
}
// The dashboard's low-stock alert: below 10, so out-of-stock items count too.
constexpr bool isDashboardLowStockQty(qint64 qty)
{
    return qty < lowStockLimit;
}
// The reports' critical list: 10 or below, out-of-stock items included.
constexpr bool isCriticalStockQty(qint64 qty)
{
    return qty <= lowStockLimit;
}

// The dashboard's alert as a condition on the items table for a count; its one parameter is
// lowStockLimit. Inactive items never count there.
inline constexpr const char *dashboardLowStockSql = "stock_qty < ? AND is_active = 1 AND unlimited_stock = 0";

} // namespace StockRules

bool isOutOfStock(const Item &item);
bool isLowStock(const Item &item);
bool isDashboardLowStock(const Item &item);
bool isCriticalStock(const Item &item);
