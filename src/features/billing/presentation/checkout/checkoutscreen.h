#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/database/records.h"
#include "features/billing/presentation/billingviewdeps.h"

class QPushButton;
class QCheckBox;
class CheckoutBillInfo;
class CheckoutMethodChoice;
class CheckoutTotals;
class CheckoutPaymentPanel;

// The register's payment page: the cashier picks a method, enters the tender (keypad, quick cash or
// typed digits), sees the change, names the customer and completes the sale, which saves the bill
// and prints the receipt in the background. It keeps the open bill alive while it is shown; the
// total to collect is fixed when it opens.
class CheckoutScreen : public QWidget
{
    Q_OBJECT
public:
    CheckoutScreen(CheckoutScreenDeps deps, double totalAmount, std::function<void()> onComplete = {},
                   std::optional<QString> initialPaymentMethod = std::nullopt, QWidget *parent = nullptr);
    ~CheckoutScreen() override;

    // Pushes the page over the register through the router of `from`; completes when it closes,
    // true after a completed sale. The focus goes back to the widget that had it.
    static QCoro::Task<bool> open(CheckoutScreenDeps deps, QWidget *from, double totalAmount,
                                  std::optional<QString> initialPaymentMethod = std::nullopt,
                                  std::function<void()> onComplete = {});

    double totalAmount() const { return m_totalAmount; }
    QString selectedPaymentMethod() const;
    QString tenderedText() const { return m_tendered; }
    double tenderedValue() const;
    double changeValue() const;
    // The methods the page shows now: the shop's list (or the fixed one) with UPI for India.
    QStringList shownPaymentMethods() const;

    void selectPaymentMethod(const QString &method);
    void onKeypadTap(const QString &key);
    void onBackspace();
    void onClear();
    void onQuickCash(double amount);
    void onExactCash();
    void applyCustomerToFields(const std::optional<Customer> &customer);
    QCoro::Task<> completeTransaction();

signals:
    // The page is closing; `completed` after a saved sale.
    void closed(bool completed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void render();
    // The tender a method starts with: nothing for cash, the total for any other.
    void onPaymentMethodChosen(const QString &method);
    void setTendered(QString text);
    void closePage(bool completed);

    CheckoutScreenDeps m_deps;
    double m_totalAmount;
    std::function<void()> m_onComplete;

    CheckoutMethodChoice *m_methods = nullptr;
    QString m_tendered = QStringLiteral("0");
    bool m_printReceipt = true;
    bool m_emailReceipt = false;
    bool m_completing = false;
    bool m_closed = false;

    QCheckBox *m_printSwitch = nullptr;
    QCheckBox *m_emailSwitch = nullptr;
    QPushButton *m_completeButton = nullptr;
    CheckoutTotals *m_totals = nullptr;
    CheckoutBillInfo *m_billInfo = nullptr;
    CheckoutPaymentPanel *m_payment = nullptr;
};
