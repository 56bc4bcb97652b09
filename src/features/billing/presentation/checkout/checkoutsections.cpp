/*
 * Builds the two left-column sections of the payment page. CheckoutTotals stacks labelled summary
 * rows, and it builds a separate payment-details box on request; showBill then rewrites every
 * value label in one pass. CheckoutBillInfo holds the customer picker and the name and phone
 * fields, and a choice in the picker overwrites both fields through applyCustomer. buildDetails
 * has to run before showBill, because showBill writes to the tendered and change labels, which
 * exist only after buildDetails has made them. Each section keeps raw pointers to its child labels
 * and fields, and Qt parenting deletes those children with the section.
 */
#include "features/billing/presentation/checkout/checkoutsections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/shopprofile.h"
#include "features/billing/domain/billingstate.h"
#include "features/billing/domain/paymentmode.h"
#include "features/billing/presentation/checkout/checkoutcustomerselector.h"
#include "features/billing/presentation/checkout/checkoutpaymentpanel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A label and a value on one line.
QWidget *summaryRow(const QString &label, QLabel **labelOut, QLabel **valueOut, const QString &name, QWidget *parent)
{
    // Qt parenting makes the row own both labels. The caller gets back the value label, and the
    // caption label when it asks for it, so it can rewrite them later. Object names are built as
    // name plus "Label" or "Value", so "tax" gives "taxLabel" and "taxValue".
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *l = new QLabel(label, row);
    l->setObjectName(name + u"Label"_s);
    auto *v = new QLabel(row);
    v->setObjectName(name + u"Value"_s);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(l);
    layout->addStretch(1);
    layout->addWidget(v);
    // labelOut may be null when the caller never changes the caption. valueOut is written without
    // a check, so it must always point somewhere.
    if (labelOut)
        *labelOut = l;
    *valueOut = v;
    return row;
}

// The text is trimmed before the empty check, so a field holding only spaces counts as blank and
// yields no value.
std::optional<QString> typedText(const QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

CheckoutTotals::CheckoutTotals(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"checkoutSummary"_s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // The rows from subtotal down to total due are built here. The tendered and change rows belong
    // to buildDetails, which the page places further down.
    l->addWidget(checkoutHeading(u"TRANSACTION SUMMARY"_s, this));
    l->addWidget(summaryRow(u"Subtotal"_s, nullptr, &m_subtotal, u"subtotal"_s, this));
    l->addWidget(summaryRow(u"Tax"_s, &m_taxLabel, &m_tax, u"tax"_s, this));
    // The whole row widget is kept, not just its labels, so showBill can hide the caption and the
    // value together.
    m_discountRow = summaryRow(u"Discount"_s, nullptr, &m_discount, u"discount"_s, this);
    l->addWidget(m_discountRow);
    m_itemsRow = summaryRow(u"Items"_s, &m_itemsLabel, &m_items, u"items"_s, this);
    l->addWidget(m_itemsRow);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    l->addWidget(divider);
    auto *dueRow = summaryRow(u"TOTAL DUE"_s, nullptr, &m_totalDue, u"totalDue"_s, this);
    m_totalDue->setStyleSheet(u"font-size: 24px; font-weight: 700; color: palette(highlight);"_s);
    l->addWidget(dueRow);
}

QWidget *CheckoutTotals::buildDetails(QWidget *parent)
{
    // The tendered and change labels set here are the ones showBill writes. The returned box has
    // no place in this widget's layout, so the caller must add it to the page.
    auto *details = new QFrame(parent);
    details->setObjectName(u"paymentDetails"_s);
    details->setStyleSheet(u"#paymentDetails { background: %1; border-radius: 8px; }"_s.arg(
        ThemeColors::sheetRgba(AppTheme::lightPrimary, 0.06)));
    auto *d = new QVBoxLayout(details);
    d->addWidget(checkoutHeading(u"PAYMENT DETAILS"_s, details));
    d->addWidget(summaryRow(u"AMOUNT TENDERED"_s, nullptr, &m_tenderedLabel, u"amountTendered"_s, details));
    d->addWidget(summaryRow(u"CHANGE TO RETURN"_s, nullptr, &m_change, u"changeToReturn"_s, details));
    m_change->setStyleSheet(u"color: %1; font-weight: 700;"_s.arg(MessageColors::success.name()));
    return details;
}

void CheckoutTotals::showBill(const BillingState &bill, const ShopProfile &shop, const QString &symbol, double totalDue,
                              double tendered, double change)
{
    auto money = [&symbol](double amount) -> QString { return symbol + paymentAmountText(amount); };
    m_subtotal->setText(money(bill.subtotal()));
    m_taxLabel->setText(shop.pricesIncludeTax ? u"Tax (included)"_s : u"Tax"_s);
    m_tax->setText(money(bill.taxAmount()));
    // The bill-level discount is what lies between the summed lines and the total due.
    m_discountRow->setVisible(bill.discount != 0.0);
    // The minus sign is always put before the formatted discount. The row is hidden only when the
    // discount is exactly zero.
    m_discount->setText(u"−"_s + money(bill.discount));
    const QString countLabel = shop.receiptItemCountLabel.trimmed();
    // A custom count label that is blank or only spaces falls back to "Items".
    m_itemsLabel->setText(countLabel.isEmpty() ? u"Items"_s : countLabel);
    m_items->setText(QString::number(bill.totalQuantity()));
    // The item count stays hidden for an empty bill, where it would only show zero.
    m_itemsRow->setVisible(!bill.items.isEmpty());
    m_totalDue->setText(money(totalDue));
    m_tenderedLabel->setText(money(tendered));
    // Change is shown only when it is positive. With a total of 25 and 20 tendered, the change is
    // -5, and the label shows the symbol followed by 0.00 rather than a negative amount.
    m_change->setText(change > 0 ? money(change) : symbol + u"0.00"_s);
}

CheckoutBillInfo::CheckoutBillInfo(const BillingCustomerDeps &customer, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"billInformation"_s);
    auto *b = new QVBoxLayout(this);
    b->setContentsMargins(0, 0, 0, 0);
    b->addWidget(checkoutHeading(u"BILL INFORMATION"_s, this));
    // Whenever a customer is picked or cleared in the selector, both typed fields are overwritten
    // through applyCustomer.
    m_customerSelector = new BillingCheckoutCustomerSelector(
        customer, [this](const std::optional<Customer> &c) { applyCustomer(c); }, this);
    b->addWidget(m_customerSelector);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(u"customerNameField"_s);
    m_nameField->setPlaceholderText(u"Customer name (optional)"_s);
    m_nameField->setAccessibleName(u"Customer name (optional)"_s);
    m_phoneField = new QLineEdit(this);
    m_phoneField->setObjectName(u"customerPhoneField"_s);
    m_phoneField->setPlaceholderText(u"Customer phone (optional)"_s);
    m_phoneField->setAccessibleName(u"Customer phone (optional)"_s);
    m_phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    b->addWidget(m_nameField);
    b->addWidget(m_phoneField);
}

void CheckoutBillInfo::showFor(bool customersShown, bool editable)
{
    // The section is hidden as a whole when neither part applies. With customersShown false and
    // editable true, only the name and phone fields show.
    setVisible(customersShown || editable);
    m_customerSelector->setVisible(customersShown);
    m_nameField->setVisible(editable);
    m_phoneField->setVisible(editable);
}

void CheckoutBillInfo::applyCustomer(const std::optional<Customer> &customer)
{
    // Clearing the customer empties both fields and discards whatever was typed there.
    m_nameField->setText(customer ? customer->name : QString());
    m_phoneField->setText(customer ? customer->phone : QString());
}

std::optional<QString> CheckoutBillInfo::typedName() const
{
    return typedText(m_nameField);
}

std::optional<QString> CheckoutBillInfo::typedPhone() const
{
    return typedText(m_phoneField);
}

bool CheckoutBillInfo::isTypedField(const QWidget *widget) const
{
    // This is a plain pointer comparison, so a widget nested inside either field does not count as
    // a typed field.
    return widget == m_nameField || widget == m_phoneField;
}
