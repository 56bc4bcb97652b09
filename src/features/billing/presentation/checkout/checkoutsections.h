#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/database/records.h"

class BillingCheckoutCustomerSelector;
struct BillingCustomerDeps;
class QLabel;
class QLineEdit;
struct BillingState;
struct ShopProfile;

// The payment page's totals: the transaction summary above the total due, and the payment details
// (tendered, change) that the page places further down.
class CheckoutTotals : public QWidget
{
    Q_OBJECT
public:
    explicit CheckoutTotals(QWidget *parent);
    // The payment details box, made once.
    QWidget *buildDetails(QWidget *parent);
    void showBill(const BillingState &bill, const ShopProfile &shop, const QString &symbol, double totalDue,
                  double tendered, double change);

private:
    QLabel *m_subtotal = nullptr;
    QLabel *m_taxLabel = nullptr;
    QLabel *m_tax = nullptr;
    QWidget *m_discountRow = nullptr;
    QLabel *m_discount = nullptr;
    QWidget *m_itemsRow = nullptr;
    QLabel *m_itemsLabel = nullptr;
    QLabel *m_items = nullptr;
    QLabel *m_totalDue = nullptr;
    QLabel *m_tenderedLabel = nullptr;
    QLabel *m_change = nullptr;
};

// The payment page's bill information: the customer picker and, where the shop allows changing a
// bill, a typed name and phone.
class CheckoutBillInfo : public QWidget
{
    Q_OBJECT
public:
    CheckoutBillInfo(const BillingCustomerDeps &customer, QWidget *parent);
    void showFor(bool customersShown, bool editable);
    void applyCustomer(const std::optional<Customer> &customer);
    // The typed values, trimmed; none when blank.
    std::optional<QString> typedName() const;
    std::optional<QString> typedPhone() const;
    // The name or phone field: they take typed text where the rest of the page takes the tender.
    bool isTypedField(const QWidget *widget) const;

private:
    BillingCheckoutCustomerSelector *m_customerSelector = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_phoneField = nullptr;
};
