/*
 * Builds the manual entry dialog and runs its two asynchronous paths. Each edit of the code field
 * starts lookupItem, which counts itself in m_lookups, asks the barcode resolver for a catalogue
 * item and, for a barcode-shaped code with no match, the online product lookup, then shows the
 * name only if the field still holds that code. Add to Bill or Enter in the code field runs
 * addToCart, which checks the code and quantity, resolves the code through resolveCode and, for a
 * found item, adds every unit to the bill and closes the dialog. render redraws all labels from
 * m_foundName, m_errorMessage and m_lookups, and m_adding keeps a second add from starting while
 * one waits.
 */
#include "features/billing/presentation/register/manualitemdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/look/messagecolors.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/dialogheader.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/viewjob.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The lookup as one job: the resolver, made again after a restore, is read inside it, so a failure
// to make it ends the add as a failed lookup does.
QCoro::Task<BarcodeResolveResult> resolveCode(Live<BarcodeResolver> barcodes, QString code, QPointer<QObject> context)
{
    const auto resolver = barcodes();
    BarcodeResolveResult result = co_await resolver->resolve(std::move(code), std::move(context));
    co_return result;
}

} // namespace

ManualItemDialog::ManualItemDialog(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue, QWidget *parent)
    : QDialog(parent), m_bill(bill), m_catalogue(catalogue)
{
    setObjectName(u"manualItemDialog"_s);
    setWindowTitle(u"Manual Item Entry"_s);
    setAccessibleName(u"Manual Item Entry"_s);
    setModal(true);
    auto *column = new QVBoxLayout(this);

    addDialogHeader(this, column, u"Manual Item Entry"_s, u"Enter product code and quantity"_s, u"manualItemClose"_s);

    auto *codeLabel = new QLabel(u"Product Code / Barcode"_s, this);
    auto *codeRow = new QHBoxLayout;
    m_code = new QLineEdit(this);
    m_code->setObjectName(u"manualItemCode"_s);
    m_code->setAccessibleName(u"Product Code / Barcode"_s);
    m_code->setPlaceholderText(u"Scan or type product code..."_s);
    ScannerListener::letScansInto(m_code);
    codeLabel->setBuddy(m_code);
    // The busy mark; render shows it while at least one lookup is still in flight.
    m_busy = new QLabel(u"…"_s, this);
    m_busy->setObjectName(u"manualItemLookingUp"_s);
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_busy);
    column->addWidget(codeLabel);
    column->addLayout(codeRow);
    m_found = new QLabel(this);
    m_found->setObjectName(u"manualItemFound"_s);
    m_found->setStyleSheet(u"color: %1;"_s.arg(MessageColors::success.name()));
    column->addWidget(m_found);

    auto *qtyLabel = new QLabel(u"Quantity"_s, this);
    auto *qtyRow = new QHBoxLayout;
    auto *minus = new QPushButton(u"−"_s, this);
    minus->setObjectName(u"manualItemMinus"_s);
    minus->setAccessibleName(u"Decrease quantity"_s);
    // A plain line edit with no validator, so every use parses its text and falls back when it is
    // not a number.
    m_qty = new QLineEdit(u"1"_s, this);
    m_qty->setObjectName(u"manualItemQuantity"_s);
    m_qty->setAccessibleName(u"Quantity"_s);
    m_qty->setAlignment(Qt::AlignCenter);
    m_qty->setStyleSheet(u"font-size: 20px;"_s);
    qtyLabel->setBuddy(m_qty);
    auto *plus = new QPushButton(u"+"_s, this);
    plus->setObjectName(u"manualItemPlus"_s);
    plus->setAccessibleName(u"Increase quantity"_s);
    qtyRow->addWidget(minus);
    qtyRow->addWidget(m_qty, 1);
    qtyRow->addWidget(plus);
    column->addWidget(qtyLabel);
    column->addLayout(qtyRow);

    m_error = new QLabel(this);
    m_error->setObjectName(u"manualItemError"_s);
    m_error->setStyleSheet(u"color: %1;"_s.arg(MessageColors::danger.name()));
    column->addWidget(m_error);

    m_add = new QPushButton(u"Add to Bill"_s, this);
    m_add->setObjectName(u"manualItemAdd"_s);
    column->addWidget(m_add);
    // Enter adds only from the code field; in the quantity field it does nothing.
    for (QPushButton *b : {minus, plus, m_add})
        b->setAutoDefault(false);

    connect(minus, &QPushButton::clicked, this, &ManualItemDialog::decrementQuantity);
    connect(plus, &QPushButton::clicked, this, &ManualItemDialog::incrementQuantity);
    connect(m_add, &QPushButton::clicked, this, [this] { addToCart(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { addToCart(); });
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &text) { lookupItem(text); });
    render();
    // Deferred by a zero timer so focus lands after the dialog is shown; with m_code as context
    // the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_code, [this] { m_code->setFocus(Qt::OtherFocusReason); });
}

// The green border marks a found item only while the code field lacks focus; with focus the style
// sheet is cleared.
void ManualItemDialog::render()
{
    m_busy->setVisible(m_lookups > 0);
    m_found->setVisible(m_foundName.has_value());
    m_found->setText(m_foundName ? u"✔ "_s + *m_foundName : QString());
    m_error->setVisible(m_errorMessage.has_value());
    m_error->setText(m_errorMessage.value_or(QString()));
    m_code->setStyleSheet(
        m_foundName && !m_code->hasFocus() ? u"border: 2px solid %1;"_s.arg(MessageColors::success.name()) : QString());
}

// A blank or whitespace-only code returns before touching the counter or the shown name.
QCoro::Task<> ManualItemDialog::lookupItem(QString raw)
{
    const QString code = raw.trimmed();
    if (code.isEmpty())
        co_return;
    // After each co_await the dialog may have been deleted; self turns null then and the code
    // below stops before touching members.
    QPointer<ManualItemDialog> self = this;
    // Read after the local lookup, when the dialog may be gone.
    const Live<OpenFoodFactsApi> productLookup = m_catalogue.productLookup;
    // Overlapping lookups each add one, so the busy mark stays until the last answers: typing "12"
    // then "123" quickly takes the count 1, 2, then back to 0.
    ++m_lookups;
    m_errorMessage.reset();
    m_foundName.reset();
    render();
    std::optional<QString> name;
    try {
        auto resolver = m_catalogue.barcodes();
        const std::optional<Item> local = co_await resolver->findLocalItem(code);
        if (local) {
            name = local->name;
        } else if (looksLikeBarcode(code)) {
            auto lookup = productLookup();
            const std::optional<OffProduct> online = co_await lookup->fetchByBarcode(code);
            if (online)
                name = online->name + u" (online — set price to add)"_s;
        }
    } catch (const std::exception &) {
        // A failed lookup only means no name is shown.
    }
    if (!self)
        co_return;
    // Decremented only when the dialog is alive, after either success or a caught exception.
    --m_lookups;
    // Answers may arrive out of order: only the one for the code in the field now is shown.
    if (m_code->text().trimmed() == code)
        m_foundName = name;
    render();
}

// Text that is not a number counts as 1, so "abc" stays as it is, "5" becomes "4" and "1" stays at
// 1: the quantity never drops below 1 here.
void ManualItemDialog::decrementQuantity()
{
    bool ok = false;
    const qint64 q = m_qty->text().trimmed().toLongLong(&ok);
    const qint64 current = ok ? q : 1;
    if (current > 1)
        m_qty->setText(QString::number(current - 1));
}

// Text that is not a number counts as 0, so "abc" becomes "1" and "5" becomes "6".
void ManualItemDialog::incrementQuantity()
{
    bool ok = false;
    const qint64 q = m_qty->text().trimmed().toLongLong(&ok);
    m_qty->setText(QString::number((ok ? q : 0) + 1));
}

QCoro::Task<> ManualItemDialog::addToCart()
{
    // Enter or clicks while a resolve is pending are ignored until a callback clears m_adding.
    if (m_adding)
        co_return;
    const QString code = m_code->text().trimmed();
    bool ok = false;
    const qint64 parsed = m_qty->text().trimmed().toLongLong(&ok);
    // Unparsable text adds one unit, while "0" or "-2" parse and fail the check below.
    const qint64 quantity = ok ? parsed : 1;
    if (code.isEmpty()) {
        m_errorMessage = u"Please enter a product code"_s;
        render();
        co_return;
    }
    if (quantity < 1) {
        m_errorMessage = u"Quantity must be at least 1"_s;
        render();
        co_return;
    }
    m_adding = true;
    // The Live provider, not a resolver, is passed, so making the resolver happens inside the job.
    QCoro::Task<BarcodeResolveResult> resolving = resolveCode(m_catalogue.barcodes, code, QPointer<QObject>(this));
    auto answered = answerView(
        this, std::move(resolving),
        [this, code, quantity](BarcodeResolveResult result) {
            // Cleared first, so every outcome below, including a refused add, lets a new add
            // start.
            m_adding = false;
            if (const auto *found = std::get_if<BarcodeResolveFound>(&result)) {
                // If the controller refuses the units, the dialog stays open with the code and
                // quantity kept and no message set here.
                if (!m_bill.controller()->addItemUnits(found->item, quantity))
                    return;
                showAppSnackBar(u"Added %1 x%2 to cart"_s.arg(found->item.name).arg(quantity), MessageColors::success);
                // accept closes the dialog; when opened through showManualItemDialog it is then
                // deleted.
                accept();
            } else if (std::holds_alternative<BarcodeResolveNotFound>(result)) {
                m_errorMessage = u"Item not found with code: "_s + code;
                render();
            }
        },
        // Database or import errors end the add without a change; the dialog stays.
        [this] { m_adding = false; });
    co_await std::move(answered);
}

// open() returns at once; the returned pointer stays valid only until the dialog closes and
// deletes itself.
ManualItemDialog *showManualItemDialog(const RegisterOpenBill &bill, const RegisterCatalogue &catalogue,
                                       QWidget *parent)
{
    auto *dialog = new ManualItemDialog(bill, catalogue, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}
