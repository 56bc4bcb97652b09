/*
 * Shows a modal dialog that asks for a custom line's description, unit price, tax percent and
 * quantity, and resolves to that line once Add passes its checks, or to none when the dialog
 * closes any other way. As text is typed or pasted, the price and tax fields keep only a leading
 * decimal number and the quantity field keeps only digits. The Add handler parses the fields,
 * refuses bad input with a snackbar while leaving the dialog open, and otherwise fills the result
 * and accepts. The coroutine waits for the dialog's finished signal, then schedules the dialog's
 * deletion.
 */
#include "features/quotations/presentation/customestimatelinedialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/look/messagecolors.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/pageoverlay.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The handler returns right after this call without accepting, so the dialog stays open with the
// user's text intact.
void refuseLine(const QString &text)
{
    showAppSnackBar(text, MessageColors::neutral, std::chrono::seconds(4));
}

// Keeps the leading match of ^\d*\.?\d* of whatever is typed or pasted.
class LeadingDecimalValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Truncates the input to its leading match instead of rejecting it, and always answers
    // Acceptable, so no keystroke is blocked. For example, "12.5a3" becomes "12.5" and "1.2.3"
    // becomes "1.2". The cursor is clamped to the kept length.
    State validate(QString &input, int &pos) const override
    {
        // The pattern can match nothing, so input with no leading digit or dot, such as "abc",
        // becomes an empty string.
        static const QRegularExpression leading(u"^\\d*\\.?\\d*"_s);
        const QString kept = leading.match(input).captured(0);
        if (kept != input) {
            input = kept;
            pos = std::min<int>(pos, int(kept.size()));
        }
        return Acceptable;
    }
};
} // namespace

QCoro::Task<std::optional<CustomEstimateLine>> showAddCustomEstimateLineDialog(QWidget *parent, bool)
{
    // A QPointer, so that if the parent deletes the dialog during the wait below, the check after
    // the await sees null and not a dangling pointer.
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(u"customLineDialog"_s);
    dialog->setWindowTitle(u"Custom line item"_s);
    dialog->setModal(true);
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(u"Custom line item"_s, dialog);
    title->setStyleSheet(u"font-size: 18px; font-weight: 600;"_s);
    column->addWidget(title);
    column->addWidget(new QLabel(u"Not added to inventory — for this estimate only."_s, dialog));
    auto *form = new QFormLayout;
    const auto field = [&](const QString &label, const QString &name, const QString &initial) {
        auto *edit = new QLineEdit(initial, dialog);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        form->addRow(label, edit);
        return edit;
    };
    auto *description = field(u"Description"_s, u"customLineDescription"_s, {});
    auto *price = field(u"Unit price"_s, u"customLinePrice"_s, {});
    price->setValidator(new LeadingDecimalValidator(price));
    auto *tax = field(u"Tax %"_s, u"customLineTax"_s, u"0"_s);
    tax->setValidator(new LeadingDecimalValidator(tax));
    auto *quantity = field(u"Qty"_s, u"customLineQuantity"_s, u"1"_s);
    // Digits only, so no minus sign can be typed. An empty field fails to parse and is refused as
    // a quantity below one.
    quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), quantity));
    column->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *cancel = makeButton(u"Cancel"_s, u"customLineCancel"_s, dialog);
    auto *add = makeButton(u"Add"_s, u"customLineAdd"_s, dialog);
    add->setDefault(true); // Enter in a field adds the line
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);

    // Captured by reference in the Add handler. That handler can only fire while this coroutine is
    // suspended at the await below, so the frame is still alive when it writes.
    std::optional<CustomEstimateLine> result;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(add, &QPushButton::clicked, dialog, [&result, dialog, description, price, tax, quantity] {
        const QString name = description->text().trimmed();
        bool priceOk = false;
        const double unitPrice = price->text().trimmed().toDouble(&priceOk);
        bool taxOk = false;
        // An empty or unparsable tax field counts as 0 percent and is never refused.
        double taxPercent = tax->text().trimmed().toDouble(&taxOk);
        if (!taxOk)
            taxPercent = 0;
        bool qtyOk = false;
        // An unparsable quantity becomes 0, which the check below refuses.
        qint64 qty = quantity->text().trimmed().toLongLong(&qtyOk);
        if (!qtyOk)
            qty = 0;
        // The checks run in order: description, then price, then quantity. Only the first failure
        // is reported each time Add is pressed.
        if (name.isEmpty())
            return refuseLine(u"Enter a description"_s);
        // An empty price fails to parse, so it is refused here rather than saved as 0.
        if (!priceOk || unitPrice < 0)
            return refuseLine(u"Enter a valid price"_s);
        if (qty < 1)
            return refuseLine(u"Enter a valid quantity"_s);
        result = CustomEstimateLine{name, unitPrice, qty, taxPercent};
        dialog->accept();
    });
    dialog->open();
    description->setFocus();
    // Resumes on accept or reject, which includes Cancel, Escape and closing the window.
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The deletion is deferred to the event loop, so it happens after the finished signal's
    // emission has returned.
    if (dialog)
        dialog->deleteLater();
    // This stays empty unless the Add handler accepted.
    co_return result;
}
