#pragma once

#include <QString>

struct Bill;

// The number a bill is shown under: its bill number, or its row id when it has none.
qint64 displayBillNumber(const Bill &bill);
// "Bill #" and the display number, e.g. Bill #12.
QString formatBillLabel(const Bill &bill);
