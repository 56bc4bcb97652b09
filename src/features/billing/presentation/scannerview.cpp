/*
 * Builds the register's scan page and its sidebar. ScannerView turns typed or scanned text into
 * bill lines. Each line goes through m_input to handleSubmit, which tries a local item, then the
 * barcode resolver, then a name search of the catalogue index that loadItems fetches. The same
 * index feeds the suggestion list under the field as the text changes. Both widgets only read the
 * billing controller's state and redraw when it or the currency changes, so edits from the table's
 * clicks and keys go through the controller and come back as a render. ScannerSidebar shows the
 * bill's totals, the pay actions and four tiles.
 */
#include "features/billing/presentation/scannerview.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/messagecolors.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/registerprinting.h"
#include "features/billing/presentation/billingpayactionsrow.h"
#include "features/billing/presentation/billingtableviews.h"
#include "features/billing/presentation/cartview.h"
#include "features/billing/presentation/cataloguerows.h"
#include "features/billing/presentation/sendkotbutton.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {
} // namespace

ScannerView::ScannerView(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_field(new QLineEdit(this)), m_suggestions(new QListView(this)),
      m_suggestionModel(new CatalogueRowsModel(this)), m_body(new QStackedWidget(this)),
      m_table(new QTableView(m_body)), m_lines(new CartLinesModel(true, this))
{
    setObjectName(u"scannerView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *caption = new QHBoxLayout;
    auto *ready = new QLabel(u"READY TO SCAN"_s, this);
    QFont bold = ready->font();
    bold.setBold(true);
    ready->setFont(bold);
    caption->addWidget(ready);
    caption->addStretch(1);
    caption->addWidget(new BillingTableAndCustomerControls(m_container, true, false, this));
    caption->addWidget(new SendKotButton(m_container, this));
    column->addLayout(caption);

    auto *scanRow = new QHBoxLayout;
    m_field->setObjectName(u"scanField"_s);
    m_field->setAccessibleName(u"Scan barcode or search item"_s);
    m_field->setPlaceholderText(u"Scan barcode or search item name / code…"_s);
    m_field->installEventFilter(this);
    scanRow->addWidget(m_field, 1);
    auto *add = new QPushButton(u"Add"_s, this);
    add->setObjectName(u"scanAdd"_s);
    add->setAutoDefault(false);
    scanRow->addWidget(add);
    auto *manual = new QPushButton(u"Manual"_s, this);
    manual->setObjectName(u"scanManual"_s);
    manual->setAutoDefault(false);
    scanRow->addWidget(manual);
    column->addLayout(scanRow);
    // m_input is the road for every submitted line: Add and Return both call submit, which hands
    // the text to it, and its handler is handleSubmit; its other callback only puts focus back in
    // the field.
    m_input = new SerialInput(
        m_field, [this](QString text) { return handleSubmit(std::move(text)); }, [this] { m_field->setFocus(); });
    connect(add, &QPushButton::clicked, this, &ScannerView::submit);
    connect(manual, &QPushButton::clicked, this, [this] {
        if (onManual)
            onManual();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &ScannerView::submit);
    connect(m_field, &QLineEdit::textChanged, this, &ScannerView::updateSuggestions);

    // Page 0 of m_body is this label and page 1 the table; render picks between them by whether
    // the bill has lines.
    auto *empty = new QLabel(u"Ready to start scanning"_s, m_body);
    empty->setObjectName(u"scanEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_table->setObjectName(u"scanTable"_s);
    m_table->setAccessibleName(u"Bill lines"_s);
    m_table->setModel(m_lines);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    // The columns share the width 3, 1, 1, 1, 1, 1 (item details first); set as the rows' width changes.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Both the table and its viewport are filtered: key presses arrive at the table, while resizes
    // and mouse releases arrive at the viewport.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    m_body->addWidget(empty);
    m_body->addWidget(m_table);
    column->addWidget(m_body, 1);

    // The list is a child of this view but is never added to the layout, so it floats over the
    // table; updateSuggestions shows, places and raises it.
    m_suggestions->setObjectName(u"scanSuggestions"_s);
    m_suggestions->setAccessibleName(u"Suggestions"_s);
    m_suggestions->setModel(m_suggestionModel);
    auto *delegate = new CatalogueRowDelegate(m_suggestions);
    delegate->showBadge = false;
    m_suggestions->setItemDelegate(delegate);
    m_suggestions->setUniformItemSizes(true);
    m_suggestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_suggestions->setFrameShape(QFrame::StyledPanel);
    m_suggestions->installEventFilter(this);
    m_suggestions->hide();
    // A click adds that suggestion's item and clears the field, the same as Enter in the list.
    connect(m_suggestions, &QListView::clicked, this, [this](const QModelIndex &i) { addItemAndClear(i.row()); });

    // One handler serves both notifiers. The currency symbol is pushed to the suggestion delegate
    // and the lines model before render, so redrawn rows show the current symbol.
    auto onChange = [this, delegate] {
        const QString symbol = m_container.read(currencyProvider)->state();
        delegate->symbol = symbol;
        m_lines->setSymbol(symbol);
        render();
    };
    watchNotifier(m_container, billingControllerProvider, this, onChange);
    watchNotifier(m_container, currencyProvider, this, onChange);
    // Draws the current state at once. loadItems then starts fetching the catalogue, and until it
    // arrives every name search finds nothing.
    onChange();
    loadItems();
}

void ScannerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<QLineEdit> field(m_field);
    // Focus is set on the next event-loop turn, and only if the field still exists and is visible
    // by then, since the view may be hidden or destroyed before the timer fires.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->setFocus();
    });
}

void ScannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list's position follows the field's, so it is placed again on each resize.
    placeSuggestions();
}

// Fetches the catalogue index. A failed fetch leaves m_index null, so searchItems keeps returning
// nothing and only the local and barcode lookups can add items. The view may be gone after the
// await, hence the self check; the suggestions are then refreshed for whatever was typed while
// waiting.
QCoro::Task<> ScannerView::loadItems()
{
    QPointer<ScannerView> self(this);
    auto repo = m_container.read(itemLookupRepositoryProvider);
    std::shared_ptr<const CatalogueIndex> index;
    try {
        index = co_await repo->catalogueIndex();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    m_index = std::move(index);
    updateSuggestions(m_field->text());
}

std::vector<int> ScannerView::searchItems(const QString &text) const
{
    // Matching is on trimmed lower-case text, so "  Milk " searches "milk". Blank text or no index
    // yields no rows, and at most suggestionLimit rows come back as indexes into m_index->items().
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty() || !m_index)
        return {};
    return m_index->match(needle, suggestionLimit);
}

void ScannerView::updateSuggestions(const QString &text)
{
    std::vector<int> rows = searchItems(text);
    const bool any = !rows.empty();
    // The model gets the index along with the rows so it can turn them into items; an empty result
    // hides the list.
    m_suggestionModel->setRows(m_index, std::move(rows));
    m_suggestions->setVisible(any);
    if (any) {
        placeSuggestions();
        // raise puts the list above its sibling widgets, so the table's stack does not cover it.
        m_suggestions->raise();
    }
}

void ScannerView::placeSuggestions()
{
    const QPoint below = m_field->mapTo(this, QPoint(0, m_field->height() + 2));
    const int rows = m_suggestionModel->rowCount();
    // The list sits 2 px below the field, as wide as it, at 48 px per row plus 4, capped at 260.
    // For example, 3 rows give 148, while 6 rows would give 292 and get 260.
    m_suggestions->setGeometry(below.x(), below.y(), m_field->width(), std::min(260, rows * 48 + 4));
}

void ScannerView::submit()
{
    // Enter on an empty field while m_input is idle only refocuses the field; in every other case
    // m_input takes the line.
    if (m_field->text().isEmpty() && m_input->isIdle()) {
        m_field->setFocus();
        return;
    }
    m_input->takeLine();
}

QCoro::Task<> ScannerView::handleSubmit(QString text)
{
    // Tries three lookups in order and stops at the first that adds an item: the local item for
    // the exact text, the barcode resolver when the text looks like a barcode, then the catalogue
    // name search.
    if (text.isEmpty())
        co_return;
    QPointer<ScannerView> self(this);
    auto resolver = m_container.read(barcodeResolverProvider);
    auto controller = m_container.read(billingControllerProvider);
    std::optional<Item> local;
    try {
        local = co_await resolver->findLocalItem(text);
    } catch (const std::exception &) {
        // A failing local lookup counts as no local item, so the text still goes on to the later
        // lookups.
        local.reset();
    }
    // Each await can outlive the view, so self is checked before any member is touched.
    if (!self)
        co_return;
    if (local) {
        controller->addItem(*local);
        co_return;
    }
    if (looksLikeBarcode(text)) {
        // The resolver gets this view as its context. A found item is added, and a cancelled
        // resolve ends here with no message; any other result falls through to the name search.
        const BarcodeResolveResult result = co_await resolver->resolve(text, QPointer<QObject>(this));
        if (!self)
            co_return;
        if (const auto *hit = std::get_if<BarcodeResolveFound>(&result)) {
            controller->addItem(hit->item);
            co_return;
        }
        if (std::holds_alternative<BarcodeResolveCancelled>(result))
            co_return;
    }
    // searchItems returns nothing while m_index is null, so a non-empty result also means m_index
    // is set for the lookup below.
    const std::vector<int> matches = searchItems(text);
    if (matches.size() == 1) {
        controller->addItem(m_index->items().at(matches.front()));
    } else if (matches.empty()) {
        showAppSnackBar(u"Item not found: "_s + text, MessageColors::danger);
    } else {
        // With several matches nothing is added. Setting the text back fires textChanged, which
        // reopens the suggestions; this is skipped when the field already holds new text or
        // m_input has input waiting, so that input is not overwritten.
        showAppSnackBar(QString::number(matches.size()) + u" items match — pick one from the list"_s,
                        MessageColors::warning, 2s);
        // The text stays so the suggestions stay open for a pick.
        if (m_field->text().isEmpty() && !m_input->hasWaiting())
            m_field->setText(text);
    }
}

void ScannerView::addItemAndClear(int suggestionRow)
{
    // Rows outside the list are ignored; Enter with no current suggestion gives row -1.
    if (suggestionRow < 0 || suggestionRow >= m_suggestionModel->rowCount())
        return;
    m_container.read(billingControllerProvider)->addItem(m_suggestionModel->itemAt(suggestionRow));
    // Clearing the field hides the list through updateSuggestions, since empty text matches
    // nothing.
    m_field->clear();
    m_field->setFocus();
}

void ScannerView::render()
{
    const BillingState &bill = m_container.read(billingControllerProvider)->state();
    m_lines->setLines(bill.items);
    // Index 0 shows the "Ready to start scanning" label and index 1 the table.
    m_body->setCurrentIndex(bill.items.isEmpty() ? 0 : 1);
}

void ScannerView::tableClicked(const QModelIndex &index, const QPoint &pos)
{
    if (!index.isValid())
        return;
    auto controller = m_container.read(billingControllerProvider);
    const CartItem line = m_lines->lineAt(index.row());
    // Clicks act by column. The remove column drops the line. The quantity cell is split in
    // thirds: the left third takes one off, the right third adds one and the middle does nothing.
    // For a cell at x 300 that is 90 wide, x below 330 decrements and x above 359 (right edge 389
    // less 30) increments.
    if (index.column() == CartLinesModel::remove) {
        controller->removeItem(line.item);
    } else if (index.column() == CartLinesModel::quantity) {
        const QRect cell = m_table->visualRect(index);
        if (pos.x() < cell.left() + cell.width() / 3)
            controller->updateQuantity(line.item, line.quantity - 1);
        else if (pos.x() > cell.right() - cell.width() / 3)
            controller->addItem(line.item);
    }
}

bool ScannerView::eventFilter(QObject *watched, QEvent *event)
{
    // Each column after the first gets its share of eighths, and column 0 gets whatever they
    // leave. The rounding remainder therefore goes to the item details, and the sections always
    // add up to the viewport width. At width 803 each of the five others gets 803/8 = 100, and
    // column 0 gets 303.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        const int width = m_table->viewport()->width();
        const int shares[] = {3, 1, 1, 1, 1, 1};
        const int columns = std::min(m_lines->columnCount(), int(std::size(shares)));
        int rest = width;
        for (int c = columns - 1; c > 0; --c) {
            const int w = width * shares[c] / 8;
            m_table->horizontalHeader()->resizeSection(c, w);
            rest -= w;
        }
        if (columns > 0)
            m_table->horizontalHeader()->resizeSection(0, rest);
    }
    // Clicks are acted on at release, in viewport coordinates, which are what indexAt and
    // visualRect use.
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            tableClicked(m_table->indexAt(mouse->position().toPoint()), mouse->position().toPoint());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad keys carry KeypadModifier, so the keypad's + and - count as plain too.
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        // Down from the field moves focus into the open list at its first row; the event is
        // consumed so the field does not also handle it.
        if (watched == m_field && key->key() == Qt::Key_Down && m_suggestions->isVisible()) {
            m_suggestions->setFocus();
            m_suggestions->setCurrentIndex(m_suggestionModel->index(0));
            return true;
        }
        if (watched == m_suggestions && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            addItemAndClear(m_suggestions->currentIndex().row());
            return true;
        }
        // Escape only returns focus; the list stays open while the field's text still matches.
        if (watched == m_suggestions && key->key() == Qt::Key_Escape) {
            m_field->setFocus();
            return true;
        }
        // Table keys act on the current row and are consumed: + adds one, - takes one off and
        // Delete drops the line. Any modifier other than the keypad one lets them pass through.
        if (watched == m_table && plain && m_table->currentIndex().isValid()) {
            auto controller = m_container.read(billingControllerProvider);
            const CartItem line = m_lines->lineAt(m_table->currentIndex().row());
            if (key->key() == Qt::Key_Plus) {
                controller->addItem(line.item);
                return true;
            }
            if (key->key() == Qt::Key_Minus) {
                controller->updateQuantity(line.item, line.quantity - 1);
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                controller->removeItem(line.item);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

ScannerSidebar::ScannerSidebar(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(u"scannerSidebar"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(new BillingTableAndCustomerControls(m_container, false, true, this));

    auto *card = new QFrame(this);
    card->setObjectName(u"orderSummary"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *rows = new QVBoxLayout(card);
    auto *title = new QLabel(u"Order Summary"_s, card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    rows->addWidget(title);
    // addRow returns the row widget and its value label and hands the caption label back through
    // labelOut; rows whose caption never changes pass ignored.
    auto addRow = [&](const QString &label, const QString &name, QLabel *&labelOut) {
        auto *row = new QWidget(card);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        labelOut = new QLabel(label, row);
        auto *value = new QLabel(row);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(labelOut);
        layout->addStretch(1);
        layout->addWidget(value);
        rows->addWidget(row);
        return std::pair{row, value};
    };
    QLabel *ignored = nullptr;
    m_subtotal = addRow(u"Subtotal"_s, u"sidebarSubtotal"_s, ignored).second;
    m_tax = addRow(u"Tax"_s, u"sidebarTax"_s, m_taxLabel).second;
    m_taxLabel->setObjectName(u"sidebarTaxLabel"_s);
    m_discounts = addRow(u"Discounts"_s, u"sidebarDiscounts"_s, ignored).second;
    m_discounts->setStyleSheet(u"color: #38A169;"_s);
    // The units caption starts blank. render sets it from the shop profile and hides the whole row
    // on an empty bill.
    auto units = addRow(QString(), u"sidebarUnits"_s, m_unitsLabel);
    m_unitsRow = units.first;
    m_units = units.second;
    m_unitsLabel->setObjectName(u"sidebarUnitsLabel"_s);
    auto *rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    rows->addWidget(rule);
    QLabel *dueLabel = nullptr;
    m_total = addRow(u"TOTAL DUE"_s, u"sidebarTotal"_s, dueLabel).second;
    dueLabel->setFont(bold);
    QFont big = AppTheme::font(TextStyle::titleLarge);
    big.setBold(true);
    m_total->setFont(big);
    column->addWidget(card);

    m_payActions = new BillingPayActionsRow(m_container, this);
    column->addWidget(m_payActions);

    auto *grid = new QGridLayout;
    // Each tile shows its title over a key hint. Only the title becomes its accessible name, and
    // no shortcut is bound here.
    auto tile = [&](const QString &title, const QString &hint, const QString &name, int r, int c) {
        auto *button = new QPushButton(title + u"\n"_s + hint, this);
        button->setObjectName(name);
        button->setAccessibleName(title);
        button->setAutoDefault(false);
        button->setMinimumHeight(48);
        grid->addWidget(button, r, c);
        return button;
    };
    m_printLast = tile(u"Print Last"_s, u"Ctrl+P"_s, u"sidebarPrintLast"_s, 0, 0);
    m_cashDrawer = tile(u"Cash Drawer"_s, u"Alt+D"_s, u"sidebarCashDrawer"_s, 0, 1);
    QPushButton *findMember = tile(u"Find Member"_s, u"F4"_s, u"sidebarFindMember"_s, 1, 0);
    QPushButton *priceLook = tile(u"Price Look"_s, u"F6"_s, u"sidebarPriceLook"_s, 1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    // Print Last and Cash Drawer go to the register printing provider with the sidebar as context;
    // Find Member and Price Look only point the cashier to other controls.
    connect(m_printLast, &QPushButton::clicked, this,
            [this] { m_container.read(registerPrintingProvider)->printLastBill(this); });
    connect(m_cashDrawer, &QPushButton::clicked, this,
            [this] { m_container.read(registerPrintingProvider)->openCashDrawer(this); });
    connect(findMember, &QPushButton::clicked, this,
            [] { showAppSnackBar(u"Use the customer picker above to find a member."_s, MessageColors::neutral, 2s); });
    connect(priceLook, &QPushButton::clicked, this, [] {
        showAppSnackBar(u"Use the scan field on the left to look up a price."_s, MessageColors::neutral, 2s);
    });

    auto rerender = [this] { render(); };
    watchNotifier(m_container, billingControllerProvider, this, rerender);
    watchNotifier(m_container, currencyProvider, this, rerender);
    // The shop profile is watched too, since it sets the tax caption and the units label.
    watchNotifier(m_container, shopProfileProvider, this, rerender);
    render();
}

void ScannerSidebar::render()
{
    const BillingState &bill = m_container.read(billingControllerProvider)->state();
    const ShopProfile &shop = m_container.read(shopProfileProvider)->state();
    const QString symbol = m_container.read(currencyProvider)->state();
    // money puts the symbol before two decimals: with symbol "$", 12.5 gives "$12.50".
    auto money = [&symbol](double amount) -> QString { return symbol + QString::number(amount, 'f', 2); };
    m_subtotal->setText(money(bill.subtotal()));
    m_taxLabel->setText(shop.pricesIncludeTax ? u"Tax (included)"_s : u"Tax"_s);
    m_tax->setText(money(bill.taxAmount()));
    // The bill's own discounts (lines and bill), the figure TOTAL DUE already takes out.
    m_discounts->setText(u"-"_s + money(bill.totalDiscount()));
    m_unitsRow->setVisible(!bill.items.isEmpty());
    const QString label = shop.receiptItemCountLabel.trimmed();
    // A blank or all-space label falls back to "Items".
    m_unitsLabel->setText(label.isEmpty() ? u"Items"_s : label);
    m_units->setText(QString::number(bill.totalQuantity()));
    m_total->setText(money(bill.total()));
}
