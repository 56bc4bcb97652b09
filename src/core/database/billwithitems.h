#pragma once

#include <QList>

#include "core/database/records.h"

// A bill and its lines, read from the live tables or, once archived, from the archive.
struct BillWithItems
{
    Bill bill;
    QList<BillItem> items;
};
