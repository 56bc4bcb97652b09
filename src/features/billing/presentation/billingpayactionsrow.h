#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ProviderContainer;
class QComboBox;
class QPushButton;

// The shown payment methods: the shop's (or the default list while they load or failed), with
// "UPI" appended for a shop in India that lacks it.
QStringList quickPayMethodChoices(ProviderContainer &container);

// The pay actions under the bill's totals: the quick-pay method, "Quick pay" (F9) and "Checkout"
// (F12). Both buttons work while the bill has lines; the register says what they do.
class BillingPayActionsRow : public QWidget
{
    Q_OBJECT
public:
    BillingPayActionsRow(ProviderContainer &container, QWidget *parent = nullptr);

    std::function<void(const QString &method)> onQuickPay;
    std::function<void()> onCheckout;

    QComboBox *methods() const { return m_methods; }
    QPushButton *quickPayButton() const { return m_quickPay; }
    QPushButton *checkoutButton() const { return m_checkout; }

private:
    void refresh();

    ProviderContainer &m_container;
    QComboBox *m_methods;
    QPushButton *m_quickPay;
    QPushButton *m_checkout;
    bool m_rematchScheduled = false;
};
