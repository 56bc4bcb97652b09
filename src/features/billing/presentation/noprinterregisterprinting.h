#pragma once

#include "features/billing/domain/registerprinting.h"

// The register's printing calls: reprint, last bill and cash drawer through the connected printer
// (each says so when there is none), and the printer connect sheet.
class NoPrinterRegisterPrinting : public RegisterPrinting
{
public:
    explicit NoPrinterRegisterPrinting(ProviderContainer &container) : m_container(container) {}
    QCoro::Task<> reprintBill(QWidget *context, qint64 billId) override;
    QCoro::Task<> printLastBill(QWidget *context) override;
    QCoro::Task<> openCashDrawer(QWidget *context) override;
    QCoro::Task<> showPrinterConnectSheet(QWidget *context) override;

private:
    ProviderContainer &m_container;
};
