/*
 * Derives a bill's displayed number and label, falling back to its row id.
 */
#include "core/database/billdisplay.h"

#include "core/database/records.h"

qint64 displayBillNumber(const Bill &bill)
{
    return bill.billNumber.value_or(bill.id);
}

QString formatBillLabel(const Bill &bill)
{
    return QStringLiteral("Bill #") + QString::number(displayBillNumber(bill));
}
