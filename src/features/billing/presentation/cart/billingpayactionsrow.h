#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "features/billing/presentation/register/registerdeps.h"

class QComboBox;
class QGridLayout;
class QPushButton;

// The shown payment methods: the shop's (or the default list while they load or failed), with
// "UPI" appended for a shop in India that lacks it.
QStringList quickPayMethodChoices(const RegisterLook &look, const RegisterSaleRoads &sale);

// The pay actions under the bill's totals: the quick-pay method, "Quick pay" (F9) and "Checkout"
// (F12). Both buttons work while the bill has lines; the register says what they do. Where the
// row is too narrow for the buttons' whole texts beside the method, the method goes above them.
class BillingPayActionsRow : public QWidget
{
    Q_OBJECT
public:
    BillingPayActionsRow(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                         QWidget *parent = nullptr);

    std::function<void(const QString &method)> onQuickPay;
    std::function<void()> onCheckout;

    QComboBox *methods() const { return m_methods; }
    QPushButton *quickPayButton() const { return m_quickPay; }
    QPushButton *checkoutButton() const { return m_checkout; }
    // Whether the method stands above the two buttons rather than beside them.
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrange(bool stacked);

    RegisterOpenBill m_bill;
    RegisterLook m_look;
    RegisterSaleRoads m_sale;
    QComboBox *m_methods;
    QPushButton *m_quickPay;
    QPushButton *m_checkout;
    QGridLayout *m_grid;
    bool m_stacked = false;
    bool m_rematchScheduled = false;
};
