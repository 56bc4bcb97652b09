#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

// What a receipt print does with a Bluetooth printer it finds offline.
enum class OfflinePrinter {
    // Disconnect it, so that the printer bar says so at once.
    disconnect,
    // Leave it connected as it was: a receipt printed in the background (the payment page's, after
    // it closed) should not switch off, behind the cashier's back, a printer that only dropped for a
    // moment or reconnects by itself.
    keep,
};

// Prints the receipt of a stored bill on the connected printer with the shop's receipt options,
// inside the printer status's print-job tracking. The printing subsystem provides it through
// receiptPrinterProvider; callers start it after the sale is saved and never let its failure undo
// the sale.
class ReceiptPrinter
{
public:
    virtual ~ReceiptPrinter() = default;
    // Fails with a sentence for the user (no printer, printer offline, send failed).
    virtual QCoro::Task<> printBill(Bill bill, QList<BillItem> lines, OfflinePrinter offline) = 0;
};

extern const Provider<ReceiptPrinter> receiptPrinterProvider;
