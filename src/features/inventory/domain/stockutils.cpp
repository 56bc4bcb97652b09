#include "features/inventory/domain/stockutils.h"

#include "core/database/records.h"

using namespace Qt::Literals::StringLiterals;

QString formatAvailableStock(const Item &item)
{
    return item.unlimitedStock ? u"∞"_s : QString::number(item.stockQty);
}

QString stockStatusLabel(const Item &item)
{
    if (item.unlimitedStock)
        return u"Unlimited"_s;
    if (isOutOfStock(item))
        return u"Out of Stock"_s;
    if (isLowStock(item))
        return u"Low Stock"_s;
    return u"In Stock"_s;
}

QRgb stockStatusColor(const Item &item, bool darkTheme)
{
    if (item.unlimitedStock)
        return darkTheme ? 0xFF9BA3FF : 0xFF1A227F;
    if (isOutOfStock(item))
        return 0xFFE53E3E;
    if (isLowStock(item))
        return 0xFFED8936;
    return 0xFF38A169;
}
