#pragma once

#include <functional>

#include "features/billing/domain/registerprinting.h"
#include "features/billing/presentation/registerprintactions.h"
#include "features/printing/presentation/printerscreendeps.h"

// The register's printing calls: reprint, last bill and cash drawer through the connected printer
// (each says so when there is none), and the printer connect sheet.
class NoPrinterRegisterPrinting : public RegisterPrinting
{
public:
    // `connectSheet` gives what the printer connect sheet is built with, each time it opens.
    NoPrinterRegisterPrinting(RegisterPrintServices services, std::function<PrinterScreenDeps()> connectSheet)
        : m_services(std::move(services)), m_connectSheet(std::move(connectSheet))
    {
    }
    QCoro::Task<> reprintBill(QWidget *context, qint64 billId) override;
    QCoro::Task<> printLastBill(QWidget *context) override;
    QCoro::Task<> openCashDrawer(QWidget *context) override;
    QCoro::Task<> showPrinterConnectSheet(QWidget *context) override;

private:
    RegisterPrintServices m_services;
    std::function<PrinterScreenDeps()> m_connectSheet;
};

// What the print actions are bound with in the register's printing provider.
RegisterPrintServices registerPrintServices(ProviderContainer &container);
