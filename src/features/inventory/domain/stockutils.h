#pragma once

#include <QString>

#include "core/database/stockrules.h"

// How an item's stock is shown. An item with unlimited stock tracks none; a tracked one is out of
// stock at 0 or below, low from 1 to 10 and in stock above 10 (the classes of stockrules.h).

// "∞" for unlimited stock, else the figure (negative ones keep their sign).
QString formatAvailableStock(const Item &item);
// "Unlimited", "In Stock", "Low Stock" or "Out of Stock".
QString stockStatusLabel(const Item &item);
