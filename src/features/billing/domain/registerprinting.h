#pragma once

#include <qcoro/qcorotask.h>

#include "core/providers/providercontainer.h"

class QWidget;

// What the register asks of printing. Each call reports its own progress and outcome to the
// cashier, and only while `context` (the asking view) is still shown.
class RegisterPrinting
{
public:
    virtual ~RegisterPrinting() = default;
    // Prints a stored bill again.
    virtual QCoro::Task<> reprintBill(QWidget *context, qint64 billId) = 0;
    // Reprints the newest bill.
    virtual QCoro::Task<> printLastBill(QWidget *context) = 0;
    // Kicks the cash drawer through the receipt printer.
    virtual QCoro::Task<> openCashDrawer(QWidget *context) = 0;
    // The printer connect sheet; completes when it closes.
    virtual QCoro::Task<> showPrinterConnectSheet(QWidget *context) = 0;
};

// Until printers can be driven: the answers of a shop with no printer connected, and the connect
// sheet's place taken by the printer settings page. Defined with the register's views.
extern const Provider<RegisterPrinting> registerPrintingProvider;
