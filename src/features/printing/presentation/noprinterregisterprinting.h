#pragma once

#include "features/printing/domain/registerprinting.h"

// The register's printing calls for a shop without a printer: each answers that no printer is
// connected, and the connect sheet opens the printer settings page instead.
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
