/*
 * Runs the register's two-step keyboard entry: a code is typed or scanned and resolved to an item,
 * then a quantity is typed and that many units go on the bill. m_step switches between
 * waitingForCode and waitingForQty; m_pendingItem carries the resolved item between the steps,
 * while m_previewItem and m_notFound feed the hint shown as the code is typed. Enter and scans
 * both pass through SerialInput, which hands lines to handleEntry and scans to handleScan, and
 * each state change emits changed() so the owner can call render to restyle the field, pills and
 * pending chip. build must run before the other methods, since it creates m_input and the widgets
 * they touch.
 */
#include "features/billing/presentation/register/quickentryinput.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/providers/live.h"
#include "core/state/currency.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/register/quickentrypanes.h"
#include "features/billing/presentation/register/registerdialogs.h"
#include "features/billing/presentation/register/serialinput.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;

// Only the entry field exists after construction; the pills, cancel button, feedback and
// SerialInput come from build. Parented to the view, this object is destroyed with it.
QuickEntryInput::QuickEntryInput(const RegisterOpenBill &bill, const RegisterLook &look,
                                 const RegisterCatalogue &catalogue,
                                 std::function<std::optional<Item>(const QString &)> findTyped, QWidget *view)
    : QObject(view), m_bill(bill), m_look(look), m_catalogue(catalogue), m_findTyped(std::move(findTyped)),
      m_view(view), m_entry(new QLineEdit(view))
{
}

void QuickEntryInput::build(QVBoxLayout *column)
{
    auto *steps = new QHBoxLayout;
    m_codePill = new QLabel(u"Code"_s, m_view);
    m_codePill->setObjectName(u"quickEntryCodePill"_s);
    m_qtyPill = new QLabel(u"Qty"_s, m_view);
    m_qtyPill->setObjectName(u"quickEntryQtyPill"_s);
    steps->addWidget(m_codePill);
    steps->addWidget(new QLabel(u"→"_s, m_view));
    steps->addWidget(m_qtyPill);
    steps->addStretch(1);
    m_pendingChip = new QLabel(m_view);
    m_pendingChip->setObjectName(u"quickEntryPending"_s);
    steps->addWidget(m_pendingChip);
    column->addLayout(steps);

    auto *entryRow = new QHBoxLayout;
    m_entry->setObjectName(u"quickEntryField"_s);
    m_entry->setAccessibleName(u"Item code or quantity"_s);
    QFont mono = AppTheme::scaledFont(m_entry->font(), 1.3);
    mono.setFamilies({u"monospace"_s});
    mono.setStyleHint(QFont::Monospace);
    m_entry->setFont(mono);
    // The filter catches Escape to cancel the entry.
    m_entry->installEventFilter(this);
    // A code scanned while an item waits for its quantity is the next item, not the quantity.
    ScannerListener::keepScansOutOf(m_entry);
    entryRow->addWidget(m_entry, 1);
    m_cancel = new QPushButton(u"✗"_s, m_view);
    m_cancel->setObjectName(u"quickEntryCancel"_s);
    m_cancel->setAccessibleName(u"Cancel entry"_s);
    m_cancel->setToolTip(u"Cancel entry"_s);
    m_cancel->setAutoDefault(false);
    entryRow->addWidget(m_cancel);
    column->addLayout(entryRow);
    m_feedback = new QuickEntryFeedback(m_view);
    column->addWidget(m_feedback);

    connect(m_cancel, &QPushButton::clicked, this, &QuickEntryInput::cancelEntry);
    connect(m_entry, &QLineEdit::textEdited, this, &QuickEntryInput::onCodeInputChanged);
    // Lines and scans both go through SerialInput rather than straight to the handlers; isIdle
    // elsewhere asks it whether a handler is still running.
    m_input = new SerialInput(
        m_entry, [this](QString text) { return handleEntry(std::move(text)); }, [this] { emit changed(); },
        [this](QString code) { return handleScan(std::move(code)); });
    connect(m_entry, &QLineEdit::returnPressed, this, &QuickEntryInput::submit);
}

bool QuickEntryInput::isIdle() const
{
    return m_input->isIdle();
}

void QuickEntryInput::onCodeInputChanged(const QString &text)
{
    // While a submitted code or scan is being handled the preview is left alone, so typing cannot
    // overwrite what that handler is about to set.
    if (m_step != Step::waitingForCode || !m_input->isIdle())
        return;
    if (text.trimmed().isEmpty()) {
        clearCodeLookup();
    } else {
        m_previewItem = m_findTyped(text);
        m_notFound.reset();
    }
    emit changed();
}

void QuickEntryInput::takeScan(const QString &code)
{
    m_input->takeScan(code);
}

void QuickEntryInput::submit()
{
    // A blank code on an idle line does nothing and keeps the line as it is.
    if (m_input->isIdle() && m_step == Step::waitingForCode && m_entry->text().trimmed().isEmpty())
        return;
    m_input->takeLine();
}

// In the quantity step every line, blank included, goes to handleQuantity; a blank line in the
// code step is dropped.
QCoro::Task<> QuickEntryInput::handleEntry(QString text)
{
    if (m_step == Step::waitingForQty)
        handleQuantity(text);
    else if (!text.trimmed().isEmpty())
        co_await handleCode(text);
}

// Lookups run in order, each only if the previous found nothing: exact code, numeric id, name
// match, then the barcode resolver. For "42": findByCode("42"), then findById(42), then
// findByNameLike("42").
QCoro::Task<> QuickEntryInput::handleCode(QString text)
{
    QPointer<QuickEntryInput> self(this);
    const QString code = text.trimmed();
    auto repo = m_catalogue.items();
    std::optional<Item> found;
    // A lookup or import the database refused is no "not found": its cause is said instead.
    QString failure;
    try {
        found = co_await repo->findByCode(code);
        bool isNumber = false;
        const qint64 id = code.toLongLong(&isNumber);
        if (!found && isNumber)
            found = co_await repo->findById(id);
        if (!found)
            found = co_await repo->findByNameLike(code);
        // The resolver runs only while this object is alive, with the view as its context.
        if (self && !found && looksLikeBarcode(code)) {
            auto resolver = m_catalogue.barcodes();
            const QPointer<QObject> context(m_view);
            const BarcodeResolveResult result = co_await resolver->resolve(code, context);
            // A cancelled resolve leaves the step, pending item and hint untouched and just
            // restores focus.
            if (self && std::holds_alternative<BarcodeResolveCancelled>(result)) {
                m_entry->setFocus();
                co_return;
            }
            if (const auto *hit = std::get_if<BarcodeResolveFound>(&result))
                found = hit->item;
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::billing, u"QuickEntryView: code lookup failed"_s, AppLog::describe(e));
        failure = u"✗ "_s + DatabaseFailure::describe(e);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        clearCodeLookup();
        m_feedback->say(failure, false);
    } else if (found) {
        m_pendingItem = found;
        m_previewItem = found;
        m_notFound.reset();
        // A hit moves to the quantity step with the item both pending and previewed.
        m_step = Step::waitingForQty;
    } else {
        m_notFound = code;
        m_pendingItem.reset();
        m_previewItem.reset();
    }
    m_entry->setFocus();
    emit changed();
}

QCoro::Task<> QuickEntryInput::handleScan(QString code)
{
    // While an item waits for its quantity, a scan first adds one unit of it and then looks the
    // scanned code up as the next item.
    if (m_step == Step::waitingForQty && m_pendingItem && !addPending(1)) {
        // Neither is lost unseen: the waiting item stays, and the code is said.
        m_feedback->say(u"✗ Scanned %1: not added while %2 waits for its quantity; enter it and scan again."_s.arg(
                            code.trimmed(), m_pendingItem->name),
                        false);
        m_entry->setFocus();
        co_return;
    }
    co_await handleCode(std::move(code));
}

// A blank line means one unit. Typed text must be a positive whole number not above what the
// controller says is left: with 5 left, "7" is refused and "5" is accepted.
void QuickEntryInput::handleQuantity(const QString &text)
{
    const QString trimmed = text.trimmed();
    qint64 quantity = 1;
    if (!trimmed.isEmpty()) {
        bool ok = false;
        quantity = trimmed.toLongLong(&ok);
        auto controller = m_bill.controller();
        if (!ok || quantity <= 0 || (m_pendingItem && quantity > controller->unitsLeftFor(*m_pendingItem))) {
            m_feedback->say(RegisterEntries::invalidQuantityMessage(text), false);
            m_entry->setFocus();
            return;
        }
    }
    if (!m_pendingItem)
        return;
    // Refused: the item stays pending.
    if (!addPending(quantity))
        m_entry->setFocus();
}

bool QuickEntryInput::addPending(qint64 quantity)
{
    // Copied before the pending item is reset, so the message below can still name it.
    const Item item = *m_pendingItem;
    // A refusal changes nothing here and returns false so callers keep the item pending.
    if (!m_bill.controller()->addItemUnits(item, quantity))
        return false;
    m_pendingItem.reset();
    clearCodeLookup();
    m_step = Step::waitingForCode;
    m_feedback->say(u"✓ "_s + item.name + u" × "_s + QString::number(quantity) + u" added"_s, true);
    m_entry->setFocus();
    emit changed();
    return true;
}

void QuickEntryInput::cancelEntry()
{
    m_pendingItem.reset();
    clearCodeLookup();
    m_step = Step::waitingForCode;
    m_entry->clear();
    m_entry->setFocus();
    emit changed();
}

void QuickEntryInput::clearCodeLookup()
{
    m_previewItem.reset();
    m_notFound.reset();
}

// Unlike cancelEntry, the step and the pending item stay; only the hint and the field are cleared.
void QuickEntryInput::tryAnotherCode()
{
    clearCodeLookup();
    m_entry->clear();
    m_entry->setFocus();
    emit changed();
}

void QuickEntryInput::resetAfterCartClear()
{
    m_pendingItem.reset();
    clearCodeLookup();
    m_feedback->clear();
    m_step = Step::waitingForCode;
    // Also clears what SerialInput holds, so nothing queued before the cart was cleared is handled
    // afterwards.
    m_input->clear();
    m_entry->clear();
    // Focus is taken only when the field is visible.
    if (m_entry->isVisible())
        m_entry->setFocus();
    emit changed();
}

void QuickEntryInput::render()
{
    const bool qty = m_step == Step::waitingForQty;
    m_entry->setPlaceholderText(qty ? u"Enter quantity (Enter = 1)…"_s : u"Enter item code or number…"_s);
    // Digits only while a quantity is asked for; anything else typed or pasted is dropped.
    if (qty && !m_entry->validator())
        m_entry->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), m_entry));
    else if (!qty && m_entry->validator()) {
        // The validator is parented to the field, so it is deleted by hand when leaving the
        // quantity step.
        delete m_entry->validator();
        m_entry->setValidator(nullptr);
    }
    m_entry->setStyleSheet(qty ? u"QLineEdit { border: 2px solid %1; }"_s.arg(MessageColors::warning.name())
                               : QString());
    m_cancel->setVisible(qty);
    m_codePill->setStyleSheet(qty ? QString() : u"font-weight: bold;"_s);
    m_qtyPill->setStyleSheet(qty ? u"font-weight: bold;"_s : QString());
    m_pendingChip->setVisible(m_pendingItem.has_value());
    // Shows the name, two spaces, the currency state and the price to two decimals: a price of 3.5
    // with a state of "$" gives "Milk  $3.50".
    if (m_pendingItem)
        m_pendingChip->setText(m_pendingItem->name + u"  "_s + m_look.currency->state() +
                               QString::number(m_pendingItem->price, 'f', 2));
}

bool QuickEntryInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_entry) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Escape with no modifier cancels; other keys pass through.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancelEntry();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
