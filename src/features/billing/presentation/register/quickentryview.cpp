#include "features/billing/presentation/register/quickentryview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/apptheme.h"
#include "core/providers/live.h"
#include "core/widgets/messagecolors.h"
#include "core/widgets/viewjob.h"
#include "features/billing/presentation/register/quickentrypanes.h"
#include "features/billing/presentation/register/registerdialogs.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;

QuickEntryView::QuickEntryView(const RegisterOpenBill &bill, const RegisterLook &look,
                               const RegisterCatalogue &catalogue, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_catalogue(catalogue), m_search(new QLineEdit(this)),
      m_list(new QListView(this)), m_model(new CatalogueRowsModel(this)), m_entry(new QLineEdit(this))
{
    setObjectName(u"quickEntryView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *delegate = buildLookup(column);
    buildEntry(column);

    connect(m_cancel, &QPushButton::clicked, this, &QuickEntryView::cancelEntry);
    connect(m_entry, &QLineEdit::textEdited, this, &QuickEntryView::onCodeInputChanged);
    m_input = new SerialInput(
        m_entry, [this](QString text) { return handleEntry(std::move(text)); }, [this] { render(); });
    connect(m_entry, &QLineEdit::returnPressed, this, &QuickEntryView::submit);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchQuery = text.toLower();
        if (!m_searchQuery.isEmpty())
            clearCodeLookup();
        // A catalogue that could not be read is read again at the next search.
        if (!m_loadFailure.isEmpty())
            loadItems();
        applySearch();
        render();
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { addItemFromList(index.row()); });

    auto onBill = [this, delegate] {
        const BillingState &bill = m_bill.controller()->state();
        QSet<qint64> ids;
        for (const CartItem &line : bill.items)
            ids.insert(line.item.id);
        delegate->inCart = std::move(ids);
        m_list->viewport()->update();
        const bool hasLines = !bill.items.isEmpty();
        if (m_hadLines && !hasLines)
            resetAfterCartClear();
        m_hadLines = hasLines;
    };
    m_bill.controller.onChange(this, onBill);
    auto onLook = [this, delegate] {
        delegate->symbol = m_look.currency->state();
        delegate->dark = m_look.themeMode->state();
        m_list->viewport()->update();
    };
    connect(m_look.currency.get(), &Notifier::changed, this, onLook);
    connect(m_look.themeMode.get(), &Notifier::changed, this, onLook);
    onBill();
    onLook();
    render();
    loadItems();
}

// The search field over the catalogue list, which stands in the lookup panes; answers the list's
// delegate.
CatalogueRowDelegate *QuickEntryView::buildLookup(QVBoxLayout *column)
{
    m_search->setObjectName(u"quickEntrySearch"_s);
    m_search->setPlaceholderText(u"Search items by name or code…"_s);
    m_search->setAccessibleName(u"Search items by name or code"_s);
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);

    m_list->setObjectName(u"quickEntryList"_s);
    m_list->setAccessibleName(u"Items"_s);
    m_list->setModel(m_model);
    auto *delegate = new CatalogueRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->installEventFilter(this);
    m_panel = new QuickEntryLookupPanes(m_list, this);
    column->addWidget(m_panel, 1);
    connect(m_panel, &QuickEntryLookupPanes::readRetryClicked, this, [this] { loadItems(); });
    connect(m_panel, &QuickEntryLookupPanes::retryClicked, this, [this] {
        clearCodeLookup();
        m_entry->clear();
        m_entry->setFocus();
        render();
    });
    return delegate;
}

// Under the panes: the step asked for (the code, then the quantity, with the pending item), the
// entry line with its cancel button, and the message line.
void QuickEntryView::buildEntry(QVBoxLayout *column)
{
    auto *steps = new QHBoxLayout;
    m_codePill = new QLabel(u"Code"_s, this);
    m_codePill->setObjectName(u"quickEntryCodePill"_s);
    m_qtyPill = new QLabel(u"Qty"_s, this);
    m_qtyPill->setObjectName(u"quickEntryQtyPill"_s);
    steps->addWidget(m_codePill);
    steps->addWidget(new QLabel(u"→"_s, this));
    steps->addWidget(m_qtyPill);
    steps->addStretch(1);
    m_pendingChip = new QLabel(this);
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
    m_entry->installEventFilter(this);
    entryRow->addWidget(m_entry, 1);
    m_cancel = new QPushButton(u"✗"_s, this);
    m_cancel->setObjectName(u"quickEntryCancel"_s);
    m_cancel->setAccessibleName(u"Cancel entry"_s);
    m_cancel->setToolTip(u"Cancel entry"_s);
    m_cancel->setAutoDefault(false);
    entryRow->addWidget(m_cancel);
    column->addLayout(entryRow);
    m_feedback = new QuickEntryFeedback(this);
    column->addWidget(m_feedback);
}

QString QuickEntryView::feedback() const
{
    return m_feedback->text();
}

void QuickEntryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<QLineEdit> entry(m_entry);
    QTimer::singleShot(0, this, [entry] {
        if (entry && entry->isVisible())
            entry->setFocus();
    });
}

QCoro::Task<> QuickEntryView::loadItems()
{
    // The catalogue as it is when the view opens; later writes show when it opens again.
    auto catalogue = m_catalogue.index();
    auto reading = catalogue->readyOrFailure();
    auto answered = answerView(this, std::move(reading), [this](CatalogueSearch::Readiness ready) {
        if (!ready.index && ready.failure.isEmpty())
            return;
        m_loadFailure = ready.failure;
        if (ready.index) {
            m_index = std::move(ready.index);
            applySearch();
        }
        render();
    });
    co_await std::move(answered);
}

void QuickEntryView::applySearch()
{
    if (!m_index)
        return;
    if (m_searchQuery.isEmpty())
        m_model->setRows(m_index, std::nullopt);
    else
        m_model->setRows(m_index, m_index->match(m_searchQuery));
}

void QuickEntryView::onCodeInputChanged(const QString &text)
{
    if (m_step != Step::waitingForCode || !m_input->isIdle())
        return;
    if (text.trimmed().isEmpty()) {
        clearCodeLookup();
    } else {
        m_previewItem = m_index ? m_index->findByCodeOrId(text) : std::nullopt;
        m_notFound.reset();
    }
    render();
}

void QuickEntryView::submit()
{
    // A blank code on an idle line does nothing and keeps the line as it is.
    if (m_input->isIdle() && m_step == Step::waitingForCode && m_entry->text().trimmed().isEmpty())
        return;
    m_input->takeLine();
}

QCoro::Task<> QuickEntryView::handleEntry(QString text)
{
    if (m_step == Step::waitingForQty)
        handleQuantity(text);
    else if (!text.trimmed().isEmpty())
        co_await handleCode(text);
}

QCoro::Task<> QuickEntryView::handleCode(QString text)
{
    QPointer<QuickEntryView> self(this);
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
        if (self && !found && looksLikeBarcode(code)) {
            auto resolver = m_catalogue.barcodes();
            const QPointer<QObject> context(this);
            const BarcodeResolveResult result = co_await resolver->resolve(code, context);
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
        m_step = Step::waitingForQty;
    } else {
        m_notFound = code;
        m_pendingItem.reset();
        m_previewItem.reset();
    }
    m_entry->setFocus();
    render();
}

void QuickEntryView::handleQuantity(const QString &text)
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
    const Item item = *m_pendingItem;
    // Refused (a checkout runs, or the same item a moment ago): the item stays pending.
    if (!m_bill.controller()->addItemUnits(item, quantity)) {
        m_entry->setFocus();
        return;
    }
    m_pendingItem.reset();
    clearCodeLookup();
    m_step = Step::waitingForCode;
    m_feedback->say(u"✓ "_s + item.name + u" × "_s + QString::number(quantity) + u" added"_s, true);
    m_entry->setFocus();
    render();
}

void QuickEntryView::addItemFromList(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Item item = m_model->itemAt(row);
    if (m_bill.controller()->addItem(item))
        m_feedback->say(u"✓ "_s + item.name + u" added"_s, true);
    m_entry->setFocus();
}

void QuickEntryView::cancelEntry()
{
    m_pendingItem.reset();
    clearCodeLookup();
    m_step = Step::waitingForCode;
    m_entry->clear();
    m_entry->setFocus();
    render();
}

void QuickEntryView::clearCodeLookup()
{
    m_previewItem.reset();
    m_notFound.reset();
}

void QuickEntryView::resetAfterCartClear()
{
    m_pendingItem.reset();
    clearCodeLookup();
    m_feedback->clear();
    m_step = Step::waitingForCode;
    m_input->clear();
    m_entry->clear();
    if (m_entry->isVisible())
        m_entry->setFocus();
    render();
}

void QuickEntryView::render()
{
    const bool qty = m_step == Step::waitingForQty;
    m_entry->setPlaceholderText(qty ? u"Enter quantity (Enter = 1)…"_s : u"Enter item code or number…"_s);
    // Digits only while a quantity is asked for; anything else typed or pasted is dropped.
    if (qty && !m_entry->validator())
        m_entry->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), m_entry));
    else if (!qty && m_entry->validator()) {
        delete m_entry->validator();
        m_entry->setValidator(nullptr);
    }
    m_entry->setStyleSheet(qty ? u"QLineEdit { border: 2px solid %1; }"_s.arg(MessageColors::warning.name())
                               : QString());
    m_cancel->setVisible(qty);
    m_codePill->setStyleSheet(qty ? QString() : u"font-weight: bold;"_s);
    m_qtyPill->setStyleSheet(qty ? u"font-weight: bold;"_s : QString());
    const QString symbol = m_look.currency->state();
    m_pendingChip->setVisible(m_pendingItem.has_value());
    if (m_pendingItem)
        m_pendingChip->setText(m_pendingItem->name + u"  "_s + symbol + QString::number(m_pendingItem->price, 'f', 2));

    if (m_notFound) {
        m_panel->showMissing(*m_notFound);
    } else if (const auto &shown = m_pendingItem ? m_pendingItem : m_previewItem) {
        m_panel->showFound(*shown, symbol, qty);
    } else if (!m_loadFailure.isEmpty()) {
        m_panel->showListFailure(m_loadFailure);
    } else if (!m_index || m_index->isEmpty()) {
        m_panel->showList(u"Loading…"_s);
    } else if (m_model->rowCount() == 0) {
        m_panel->showList(u"No items match \""_s + m_searchQuery + u"\""_s);
    } else {
        m_panel->showList(std::nullopt);
    }
}

bool QuickEntryView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_entry && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cancelEntry();
            return true;
        }
        if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            addItemFromList(m_list->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
