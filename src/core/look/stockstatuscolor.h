#pragma once

#include <QRgb>

struct Item;

// The colour of an item's stock status as 32-bit ARGB: the look's accent for unlimited stock, else
// the messages' red below 1, orange from 1 to 10 and green above (the classes of stockrules.h).
QRgb stockStatusColor(const Item &item, bool darkTheme);
