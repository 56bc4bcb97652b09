/*
 * Assembles the quick entry screen: a search field, the catalogue list inside the lookup panes,
 * and the code-and-quantity input below them. The view keeps the catalogue index once it is read
 * and lends it to the input through the lookup lambda. Search text filters the list model, bill
 * changes mark the rows already on the bill, and currency or theme changes repaint the rows. Each
 * change ends in render, which lets the input draw its own row first and then picks one pane in a
 * fixed order: not found, shown item, read failure, loading, no match, list.
 */
#include "features/billing/presentation/register/quickentryview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/providers/live.h"
#include "core/widgets/viewjob.h"
#include "features/billing/presentation/register/quickentryinput.h"
#include "features/billing/presentation/register/quickentrypanes.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/inventory/domain/cataloguesearch.h"

using namespace Qt::Literals::StringLiterals;

// The lookup lambda handed to the input finds nothing until the index has been read, so a code
// typed before that names no item.
QuickEntryView::QuickEntryView(const RegisterOpenBill &bill, const RegisterLook &look,
                               const RegisterCatalogue &catalogue, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_catalogue(catalogue), m_search(new QLineEdit(this)),
      m_list(new QListView(this)), m_model(new CatalogueRowsModel(this)),
      m_input(new QuickEntryInput(
          bill, look, catalogue,
          [this](const QString &code) { return m_index ? m_index->findByCodeOrId(code) : std::nullopt; }, this))
{
    setObjectName(u"quickEntryView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // buildLookup runs before the input builds its row, so the search field and the panes stand
    // above the entry line in the column.
    auto *delegate = buildLookup(column);
    m_input->build(column);
    connect(m_input, &QuickEntryInput::changed, this, &QuickEntryView::render);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Lowercased once here, so applySearch and the no-match message both use the lowered
        // query.
        m_searchQuery = text.toLower();
        // Any non-empty search drops what the typed code found or missed, so render falls through
        // to the list.
        if (!m_searchQuery.isEmpty())
            m_input->clearCodeLookup();
        // A catalogue that could not be read is read again at the next search.
        if (!m_loadFailure.isEmpty())
            loadItems();
        applySearch();
        render();
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { addItemFromList(index.row()); });

    // On every bill change this rebuilds the set of item ids for the delegate, and it resets the
    // input only when the bill goes from some lines to none.
    auto onBill = [this, delegate] {
        const BillingState &bill = m_bill.controller()->state();
        QSet<qint64> ids;
        for (const CartItem &line : bill.items)
            ids.insert(line.item.id);
        delegate->inCart = std::move(ids);
        m_list->viewport()->update();
        const bool hasLines = !bill.items.isEmpty();
        // Only the transition counts: two lines and then none resets the input once, and a bill
        // that was already empty never resets it.
        if (m_hadLines && !hasLines)
            m_input->resetAfterCartClear();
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
    // Both run once now, so the delegate has the ids, the symbol and the theme before the first
    // paint; loadItems goes last and renders again when the read answers.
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
    connect(m_panel, &QuickEntryLookupPanes::retryClicked, m_input, &QuickEntryInput::tryAnotherCode);
    return delegate;
}

QString QuickEntryView::feedback() const
{
    return m_input->feedback()->text();
}

void QuickEntryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<QLineEdit> entry(m_input->entryField());
    // Runs on the next turn of the event loop; the guarded pointer and the visibility check skip
    // the focus if the entry line was destroyed or hidden meanwhile.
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
        // An answer with neither an index nor a failure changes nothing.
        if (!ready.index && ready.failure.isEmpty())
            return;
        // Stored before the index is taken, so an answer with an index and an empty failure clears
        // an earlier failure.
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
    // Before the first read there is no index, and the model keeps whatever rows it has.
    if (!m_index)
        return;
    // An empty query passes nullopt so that setRows gets no match list; otherwise match gets the
    // lowered query.
    if (m_searchQuery.isEmpty())
        m_model->setRows(m_index, std::nullopt);
    else
        m_model->setRows(m_index, m_index->match(m_searchQuery));
}

void QuickEntryView::addItemFromList(int row)
{
    // Drops the -1 row an invalid current index gives, for example Enter on the list with nothing
    // selected.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Item item = m_model->itemAt(row);
    // The message appears only when the bill takes the item; the focus returns to the entry line
    // either way.
    if (m_bill.controller()->addItem(item))
        m_input->feedback()->say(u"✓ "_s + item.name + u" added"_s, true);
    m_input->entryField()->setFocus();
}

void QuickEntryView::render()
{
    m_input->render();
    const QString symbol = m_look.currency->state();
    // The input's states come before the list states, so a found or missing code covers the list
    // even after the catalogue failed to load.
    if (const auto &missing = m_input->notFound()) {
        m_panel->showMissing(*missing);
    } else if (const auto &shown = m_input->shownItem()) {
        m_panel->showFound(*shown, symbol, m_input->step() == Step::waitingForQty);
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
        // Enter on the list adds the current row and is consumed, so the list never handles that
        // key itself.
        if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            addItemFromList(m_list->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
