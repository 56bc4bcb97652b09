/*
 * Turns an item's stock figure and class into the texts the product lists show.
 */
#include "features/inventory/domain/stockutils.h"

#include "core/database/records.h"

using namespace Qt::Literals::StringLiterals;

QString formatAvailableStock(const Item &item)
{
    return item.unlimitedStock ? u"∞"_s : QString::number(item.stockQty);
}

QString stockStatusLabel(const Item &item)
{
    // Unlimited is tested first, so an untracked item's figure is never classed as low or out of
    // stock.
    if (item.unlimitedStock)
        return u"Unlimited"_s;
    if (isOutOfStock(item))
        return u"Out of Stock"_s;
    if (isLowStock(item))
        return u"Low Stock"_s;
    return u"In Stock"_s;
}
