/*
 * Checks unlimited stock first, so such an item gets the accent whatever its count, then out of
 * stock before low stock, falling back to the success colour.
 */
#include "core/look/stockstatuscolor.h"

#include "core/database/records.h"
#include "core/database/stockrules.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"

QRgb stockStatusColor(const Item &item, bool darkTheme)
{
    if (item.unlimitedStock)
        return (darkTheme ? AppTheme::darkPrimary : AppTheme::lightPrimary).rgba();
    if (isOutOfStock(item))
        return MessageColors::danger.rgba();
    if (isLowStock(item))
        return MessageColors::warning.rgba();
    return MessageColors::success.rgba();
}
