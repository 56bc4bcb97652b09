#include "features/inventory/domain/stockutils.h"

#include "core/database/records.h"

using namespace Qt::Literals::StringLiterals;

QString formatAvailableStock(const Item &item)
{
    return item.unlimitedStock ? u"∞"_s : QString::number(item.stockQty);
}

bool isLowStock(const Item &item)
{
    return !item.unlimitedStock && item.stockQty >= 1 && item.stockQty <= 10;
}

bool isOutOfStock(const Item &item)
{
    return !item.unlimitedStock && item.stockQty <= 0;
}

QString stockStatusLabel(const Item &item)
{
    if (item.unlimitedStock)
        return u"Unlimited"_s;
    if (item.stockQty > 10)
        return u"In Stock"_s;
    if (item.stockQty < 1)
        return u"Out of Stock"_s;
    return u"Low Stock"_s;
}

QRgb stockStatusColor(const Item &item, bool darkTheme)
{
    if (item.unlimitedStock)
        return darkTheme ? 0xFF9BA3FF : 0xFF1A227F;
    if (item.stockQty > 10)
        return 0xFF38A169;
    if (item.stockQty < 1)
        return 0xFFE53E3E;
    return 0xFFED8936;
}
