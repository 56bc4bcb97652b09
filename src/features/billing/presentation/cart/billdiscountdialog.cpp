/*
 * Lets the cashier set, or clear, a single discount on the open bill. The subtotal and the
 * currency symbol are taken once, at construction. The mode buttons switch between amount and
 * percentage entry, and the chips fill the field with a preset value for the current mode. Apply
 * turns the text into an amount through amountFor and tests it against the bill's state. If the
 * discount would take the bill below zero, it shows the refusal and keeps the dialog open;
 * otherwise it writes the discount through the controller. showBillDiscountDialog opens the dialog
 * only when the bill has lines.
 */
#include "features/billing/presentation/cart/billdiscountdialog.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/register/registerdialogs.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Preset values, one per chip index. Both arrays hold five entries, which matches the five chips
// the constructor builds.
constexpr int amountChips[] = {10, 20, 50, 100, 200};
constexpr int percentChips[] = {5, 10, 15, 20, 25};
} // namespace

BillDiscountDialog::BillDiscountDialog(const RegisterOpenBill &bill, const RegisterLook &look, QWidget *parent)
    : QDialog(parent), m_bill(bill), m_field(new QLineEdit(this)), m_refusal(new QLabel(this))
{
    setObjectName(u"billDiscountDialog"_s);
    setWindowTitle(u"Custom discount"_s);
    setAccessibleName(u"Custom discount"_s);
    // A percentage is computed from this snapshot of the subtotal, not from any later change to
    // the bill.
    const BillingState state = m_bill.controller()->state();
    m_subtotal = state.subtotal();
    m_symbol = look.currency->state();

    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(u"Custom discount"_s, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *subtotal = new QLabel(u"Subtotal: "_s + m_symbol + QString::number(m_subtotal, 'f', 2), this);
    subtotal->setObjectName(u"discountSubtotal"_s);
    column->addWidget(subtotal);

    auto *modes = new QHBoxLayout;
    m_amountMode = new QPushButton(m_symbol + u" Amount"_s, this);
    m_amountMode->setObjectName(u"discountAmountMode"_s);
    m_percentMode = new QPushButton(u"% Percentage"_s, this);
    m_percentMode->setObjectName(u"discountPercentMode"_s);
    for (QPushButton *b : {m_amountMode, m_percentMode}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        modes->addWidget(b, 1);
    }
    connect(m_amountMode, &QPushButton::clicked, this, [this] { setPercentMode(false); });
    connect(m_percentMode, &QPushButton::clicked, this, [this] { setPercentMode(true); });
    column->addLayout(modes);

    m_field->setObjectName(u"discountField"_s);
    m_field->setAccessibleName(u"Discount"_s);
    QFont big = AppTheme::scaledFont(m_field->font(), 1.5);
    big.setBold(true);
    m_field->setFont(big);
    // The bill stores only an amount, so an existing discount is shown as an amount. The dialog
    // opens in amount mode to match.
    if (state.discount > 0)
        m_field->setText(QString::number(state.discount, 'f', 2));
    column->addWidget(m_field);

    auto *chips = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        auto *chip = new QPushButton(this);
        chip->setObjectName(u"discountChip%1"_s.arg(i));
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this,
                [this, i] { m_field->setText(QString::number(m_percent ? percentChips[i] : amountChips[i])); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    column->addLayout(chips);

    m_refusal->setObjectName(u"discountRefusal"_s);
    m_refusal->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    column->addWidget(m_refusal);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *clear = new QPushButton(u"Clear"_s, this);
    clear->setObjectName(u"discountClear"_s);
    clear->setAutoDefault(false);
    auto *applyButton = new QPushButton(u"Apply"_s, this);
    applyButton->setObjectName(u"discountApply"_s);
    applyButton->setDefault(true);
    actions->addWidget(clear);
    actions->addWidget(applyButton);
    column->addLayout(actions);
    connect(clear, &QPushButton::clicked, this, &BillDiscountDialog::clearDiscount);
    connect(applyButton, &QPushButton::clicked, this, &BillDiscountDialog::apply);

    // This runs after the chips exist, so their first texts and the placeholder are set here.
    setPercentMode(false);
    m_field->setFocus();
}

void BillDiscountDialog::setPercentMode(bool percent)
{
    m_percent = percent;
    m_amountMode->setChecked(!percent);
    m_percentMode->setChecked(percent);
    m_field->setPlaceholderText(percent ? u"e.g. 10"_s : u"0.00"_s);
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setText(percent ? QString::number(percentChips[i]) + u"%"_s
                                    : m_symbol + QString::number(amountChips[i]));
}

// Worked cases. "abc" becomes 0, giving an amount of 0. "-5" gives none. "10" as a percentage of
// 80 gives 8. "150" as a percentage of 200 is clamped to 100 and gives 200.
std::optional<double> BillDiscountDialog::amountFor(const QString &text, bool percent, double subtotal)
{
    bool ok = false;
    double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    if (value < 0)
        return std::nullopt;
    if (percent)
        return subtotal * (std::clamp(value, 0.0, 100.0) / 100.0);
    return value;
}

QString BillDiscountDialog::refusal() const
{
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void BillDiscountDialog::apply()
{
    const auto amount = amountFor(m_field->text(), m_percent, m_subtotal);
    // A negative entry does nothing: no refusal is shown and the dialog stays open.
    if (!amount)
        return;
    const auto controller = m_bill.controller();
    const BillingState &open = controller->state();
    // A copy of the open state that carries this discount decides the outcome. Example: lines
    // totalling 120 with an entry of 150 are refused with "at most 120.00".
    if (open.copyWith(std::nullopt, *amount).isBelowZero()) {
        // The most the lines bear: the bill with no bill discount at all.
        const double most = open.copyWith(std::nullopt, 0.0).total();
        m_refusal->setText(u"The discount cannot be more than the bill: at most "_s + m_symbol +
                           QString::number(most, 'f', 2) + u'.');
        m_refusal->show();
        m_field->setFocus();
        return;
    }
    // The controller is updated before the dialog closes, so views see the new discount as soon as
    // the dialog returns.
    controller->setDiscount(*amount);
    accept();
}

void BillDiscountDialog::clearDiscount()
{
    // Clear ignores whatever is in the field and closes the dialog.
    m_bill.controller()->setDiscount(0);
    accept();
}

QCoro::Task<> showBillDiscountDialog(RegisterOpenBill bill, RegisterLook look, QWidget *context)
{
    // An empty bill gets a snackbar and no dialog.
    if (bill.controller()->state().items.isEmpty()) {
        showAppSnackBar(u"Add items before applying a discount"_s, MessageColors::neutral, 4s);
        co_return;
    }
    auto *dialog = new BillDiscountDialog(bill, look, context);
    DialogDisposal disposal{dialog};
    co_await runRegisterDialog(dialog);
}
