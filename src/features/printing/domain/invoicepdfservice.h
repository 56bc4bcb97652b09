#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"

struct ShopProfile;

// Turns one saved bill into a plain A4 invoice (PDF): the shop's heading and details, the bill's
// label, date and payment mode, a table of its lines that flows over pages with its header row
// repeated, and the tax, discount and total.
class InvoicePdfService
{
public:
    // Nothing is caught: a failure while building reaches the caller.
    static QCoro::Task<QByteArray> buildBillPdf(Bill bill, QString currencySymbol, QList<BillItem> items,
                                                ShopProfile profile);
};
