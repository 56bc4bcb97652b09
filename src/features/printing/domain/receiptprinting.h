#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

// Prints the receipt of a stored bill on the connected printer with the shop's receipt options,
// inside the printer status's print-job tracking. The printing subsystem provides the real one
// through receiptPrinterProvider; callers start it after the sale is saved and never let its
// failure undo the sale.
class ReceiptPrinter
{
public:
    virtual ~ReceiptPrinter() = default;
    // Fails with a sentence for the user (no printer, printer offline, send failed). A Bluetooth
    // printer found offline is disconnected, so the printer bar says so at once.
    virtual QCoro::Task<> printBill(Bill bill, QList<BillItem> lines) = 0;
    // The same, but a Bluetooth printer found offline stays connected as it was: the payment page
    // prints in the background after it closed, and a printer that only dropped for a moment (or
    // reconnects by itself) should not be switched off behind the cashier's back.
    virtual QCoro::Task<> printBillKeepingPrinter(Bill bill, QList<BillItem> lines)
    {
        return printBill(std::move(bill), std::move(lines));
    }
};

// Until a printer can be reached: every receipt fails with "No printer connected".
class NoReceiptPrinter : public ReceiptPrinter
{
public:
    QCoro::Task<> printBill(Bill bill, QList<BillItem> lines) override;
};

extern const Provider<ReceiptPrinter> receiptPrinterProvider;
