/*
 * Applies the StockRules quantity tests to an item, and each returns false for an item with
 * unlimited stock; isOutOfStock alone has its own test: stock at or below 0.
 */
#include "core/database/stockrules.h"

#include "core/database/records.h"

bool isOutOfStock(const Item &item)
{
    return !item.unlimitedStock && item.stockQty <= 0;
}

bool isLowStock(const Item &item)
{
    return !item.unlimitedStock && StockRules::isLowStockQty(item.stockQty);
}

bool isDashboardLowStock(const Item &item)
{
    return !item.unlimitedStock && StockRules::isDashboardLowStockQty(item.stockQty);
}

bool isCriticalStock(const Item &item)
{
    return !item.unlimitedStock && StockRules::isCriticalStockQty(item.stockQty);
}
