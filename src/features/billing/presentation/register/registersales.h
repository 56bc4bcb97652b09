#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/billing/presentation/register/registerdeps.h"

class BillingPayActionsRow;
class SaleHost;
struct SalePolicy;

// The register's sale roads: quick pay with a chosen method, the direct-print checkout and the
// payment page, with the register's question and messages. While one runs the register is busy.
class RegisterSales : public QObject
{
    Q_OBJECT
public:
    RegisterSales(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                  QWidget *registerPage);

    // A sale road runs, or the open bill is being checked out.
    bool isBusy() const;
    QCoro::Task<> quickPay(QString method);
    // F9 outside the scanner layout, by the shop's quick-checkout mode: the payment page (with a
    // method preselected or not) or the direct-print sale. Nothing for a total of 0 or less.
    QCoro::Task<> quickCheckout();
    // A cash bill saved and printed with one key; the road waits for the receipt.
    QCoro::Task<> instantPrint();
    // The payment page over the register, with the method preselected when given.
    QCoro::Task<> openPaymentPage(double total, std::optional<QString> initialMethod = std::nullopt);

    // The pay-actions row's buttons start quick pay and the payment page unless a sale runs.
    void wirePayActions(BillingPayActionsRow *row);

private:
    // Quick pay and the direct-print sale differ only by their policy and host.
    QCoro::Task<> runSale(SalePolicy policy, std::shared_ptr<SaleHost> host, QString method);

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QPointer<QWidget> m_page;
    bool m_running = false;
    std::shared_ptr<SaleHost> m_quickPayHost;
    std::shared_ptr<SaleHost> m_instantHost;
};
