/*
 * Builds the scanner layout's entry pane and turns text typed or scanned into the field into bill
 * lines. Each entered text passes through SerialInput, which hands the texts to handleSubmit one
 * at a time. handleSubmit tries a local item first, then a barcode lookup for barcode-like text,
 * then a name search in the catalogue index that loadItems reads. Typing feeds updateSuggestions,
 * which fills a floating list under the field from the same index. render redraws the bill table,
 * or its empty placeholder, whenever the bill controller or the currency changes. eventFilter
 * sizes the columns, acts on clicks in the quantity and remove cells, and handles the keys that
 * move between the field, the list and the table.
 */
#include "features/billing/presentation/register/scannerview.h"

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

#include "core/database/databasefailure.h"
#include "core/logging/applog.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appsnackbar.h"
#include "core/providers/live.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/viewjob.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/register/cataloguerows.h"
#include "features/billing/presentation/tables/sendkotbutton.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/domain/barcoderesolution.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

ScannerView::ScannerView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterCatalogue &catalogue,
                         const RegisterSaleRoads &sale, QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_catalogue(catalogue), m_sale(sale), m_field(new QLineEdit(this)),
      m_suggestions(new QListView(this)), m_suggestionModel(new CatalogueRowsModel(this)),
      m_body(new QStackedWidget(this)), m_table(new QTableView(m_body)), m_lines(new CartLinesModel(true, this))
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
    caption->addWidget(m_sale.tableAndCustomerControls(true, false, this));
    caption->addWidget(new SendKotButton(m_bill, m_look, m_sale, this));
    column->addLayout(caption);

    auto *scanRow = new QHBoxLayout;
    m_field->setObjectName(u"scanField"_s);
    m_field->setAccessibleName(u"Scan barcode or search item"_s);
    m_field->setPlaceholderText(u"Scan barcode or search item name / code…"_s);
    // The filter on the field lets the Down arrow move into the suggestion list.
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
    // SerialInput is parented to the field and queues each submitted text. Its drained callback
    // gives focus back to the field once every queued text has been handled.
    m_input = new SerialInput(
        m_field, [this](QString text) { return handleSubmit(std::move(text)); }, [this] { m_field->setFocus(); });
    connect(add, &QPushButton::clicked, this, &ScannerView::submit);
    connect(manual, &QPushButton::clicked, this, [this] {
        if (onManual)
            onManual();
    });
    // Enter in the field and the Add button both go through submit, so both queue the same way.
    connect(m_field, &QLineEdit::returnPressed, this, &ScannerView::submit);
    connect(m_field, &QLineEdit::textChanged, this, &ScannerView::updateSuggestions);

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
    // Key presses arrive on the table itself, while resizes and mouse releases arrive on its
    // viewport, so both are filtered.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    // A clicked line keeps the keyboard, and "+" and "-" change it: no key of a scanned code does.
    ScannerListener::keepScansFrom(m_table);
    // The order of these two calls fixes the stack indexes render relies on: 0 for the placeholder
    // and 1 for the table.
    m_body->addWidget(empty);
    m_body->addWidget(m_table);
    column->addWidget(m_body, 1);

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
    // Reached from the field with the down arrow; Enter adds the current suggestion, and a letter
    // moves to another: no key of a scanned code does either.
    ScannerListener::keepScansFrom(m_suggestions);
    // The list stays hidden until updateSuggestions finds a match.
    m_suggestions->hide();
    connect(m_suggestions, &QListView::clicked, this, [this](const QModelIndex &i) { addItemAndClear(i.row()); });

    // onChange pushes the currency symbol into both the suggestion delegate and the lines model
    // before rendering. It runs once here so the first render already has a symbol.
    auto onChange = [this, delegate] {
        const QString symbol = m_look.currency->state();
        delegate->symbol = symbol;
        m_lines->setSymbol(symbol);
        render();
    };
    m_bill.controller.onChange(this, onChange);
    connect(m_look.currency.get(), &Notifier::changed, this, onChange);
    onChange();
    loadItems();
}

void ScannerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is set on the next event loop pass, after the show has been processed. The QPointer
    // and the visibility check skip it if the field has been destroyed or hidden by then.
    QPointer<QLineEdit> field(m_field);
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->setFocus();
    });
}

void ScannerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The suggestion list is a floating child placed by hand, so it is placed again whenever the
    // view resizes.
    placeSuggestions();
}

QCoro::Task<> ScannerView::loadItems()
{
    // The catalogue as it is when the view opens; later writes show when it opens again.
    auto catalogue = m_catalogue.index();
    auto reading = catalogue->readyOrFailure();
    // The answer is taken before this ends: a scan that awaits the load reads what it loaded.
    auto answered = answerView(this, std::move(reading), [this](CatalogueSearch::Readiness ready) {
        // m_loadFailure is written on every answer, so a success clears an earlier failure. With
        // no index, m_index keeps whatever it held before.
        m_loadFailure = ready.failure;
        if (!ready.index)
            return;
        m_index = std::move(ready.index);
        // Text typed before the load finished gets its suggestions now.
        updateSuggestions(m_field->text());
    });
    co_await std::move(answered);
}

std::vector<int> ScannerView::searchItems(const QString &text) const
{
    const QString needle = text.trimmed().toLower();
    // With no index loaded every search returns nothing, so the suggestions stay hidden until
    // loadItems succeeds.
    if (needle.isEmpty() || !m_index)
        return {};
    return m_index->match(needle, suggestionLimit);
}

void ScannerView::updateSuggestions(const QString &text)
{
    std::vector<int> rows = searchItems(text);
    const bool any = !rows.empty();
    // The model receives the index together with the rows so it can turn row numbers back into
    // items.
    m_suggestionModel->setRows(m_index, std::move(rows));
    m_suggestions->setVisible(any);
    if (any) {
        placeSuggestions();
        m_suggestions->raise();
    }
}

void ScannerView::placeSuggestions()
{
    // The list sits 2 px below the field and is as wide as the field. Its height is 48 per row
    // plus 4, capped at 260: 3 rows give 148, and 6 rows would give 292, so 260 is used.
    const QPoint below = m_field->mapTo(this, QPoint(0, m_field->height() + 2));
    const int rows = m_suggestionModel->rowCount();
    m_suggestions->setGeometry(below.x(), below.y(), m_field->width(), std::min(260, rows * 48 + 4));
}

void ScannerView::submit()
{
    // An empty field with nothing queued or in progress only takes the focus. While the input is
    // busy, even an empty line is queued, and handleSubmit drops it at once.
    if (m_field->text().isEmpty() && m_input->isIdle()) {
        m_field->setFocus();
        return;
    }
    m_input->takeLine();
}

QCoro::Task<> ScannerView::handleSubmit(QString text)
{
    if (text.isEmpty())
        co_return;
    // Each step after an await first checks self, because the view can be destroyed while a lookup
    // is pending.
    QPointer<ScannerView> self(this);
    auto resolver = m_catalogue.barcodes();
    auto controller = m_bill.controller();
    std::optional<Item> local;
    // A failed local lookup counts as no local item, so the barcode and name paths still run.
    try {
        local = co_await resolver->findLocalItem(text);
    } catch (const std::exception &) {
        local.reset();
    }
    if (!self)
        co_return;
    if (local) {
        controller->addItem(*local);
        co_return;
    }
    // Only barcode-like text is resolved. A cancel ends the handling without a name search, and
    // any other result that is not a hit falls through to the name search below.
    if (looksLikeBarcode(text)) {
        BarcodeResolveResult result = BarcodeResolveCancelled{};
        try {
            const QPointer<QObject> context(this);
            result = co_await resolver->resolve(text, context);
        } catch (const std::exception &e) {
            // The database refused the lookup or the import: said, and the field takes the next code.
            AppLog::w(LogTag::billing, u"ScannerView: scan lookup failed"_s, AppLog::describe(e));
            if (self)
                showAppSnackBar(u"✗ "_s + DatabaseFailure::describe(e), MessageColors::danger);
            co_return;
        }
        if (!self)
            co_return;
        if (const auto *hit = std::get_if<BarcodeResolveFound>(&result)) {
            controller->addItem(hit->item);
            co_return;
        }
        if (std::holds_alternative<BarcodeResolveCancelled>(result))
            co_return;
    }
    // Names are matched in the catalogue as read; one that could not be read is read again now,
    // and a failure is said as such, not as "not found".
    if (!m_index) {
        // loadItems sets m_loadFailure, and that value is checked straight after.
        co_await loadItems();
        if (!self)
            co_return;
        if (!m_loadFailure.isEmpty()) {
            showAppSnackBar(u"Error: "_s + m_loadFailure, MessageColors::danger);
            co_return;
        }
    }
    const std::vector<int> matches = searchItems(text);
    // Exactly one match is added. No match reports "not found". Several matches report their
    // count.
    if (matches.size() == 1) {
        controller->addItem(m_index->item(matches.front()));
    } else if (matches.empty()) {
        showAppSnackBar(u"Item not found: "_s + text, MessageColors::danger);
    } else {
        // The text is put back only when the field is still empty and no later text is queued, so
        // newer typing or queued entries are never overwritten.
        showAppSnackBar(QString::number(matches.size()) + u" items match — pick one from the list"_s,
                        MessageColors::warning, 2s);
        // The text stays so the suggestions stay open for a pick.
        if (m_field->text().isEmpty() && !m_input->hasWaiting())
            m_field->setText(text);
    }
}

void ScannerView::addItemAndClear(int suggestionRow)
{
    // An out-of-range row is ignored, including the -1 from an invalid current index when Enter is
    // pressed with nothing selected.
    if (suggestionRow < 0 || suggestionRow >= m_suggestionModel->rowCount())
        return;
    m_bill.controller()->addItem(m_suggestionModel->itemAt(suggestionRow));
    // Clearing the field fires textChanged, and the search on empty text then hides the list.
    m_field->clear();
    m_field->setFocus();
}

void ScannerView::render()
{
    const BillingState &bill = m_bill.controller()->state();
    m_lines->setLines(bill.items);
    m_body->setCurrentIndex(bill.items.isEmpty() ? 0 : 1);
}

void ScannerView::tableClicked(const QModelIndex &index, const QPoint &pos)
{
    if (!index.isValid())
        return;
    auto controller = m_bill.controller();
    const CartItem line = m_lines->lineAt(index.row());
    if (index.column() == CartLinesModel::remove) {
        // The remove column drops the whole line, whatever its quantity.
        controller->removeItem(line.item);
    } else if (index.column() == CartLinesModel::quantity) {
        const QRect cell = m_table->visualRect(index);
        // The quantity cell is split into thirds. The left third lowers the quantity by one, the
        // right third adds one, and the middle does nothing. For a cell at x 300 that is 90 wide,
        // x below 330 lowers, and x above 359 (right edge 389 minus 30) adds.
        if (pos.x() < cell.left() + cell.width() / 3)
            controller->updateQuantity(line.item, line.quantity - 1);
        else if (pos.x() > cell.right() - cell.width() / 3)
            controller->addItem(line.item);
    }
}

bool ScannerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        const int width = m_table->viewport()->width();
        // The width is shared in eighths. Columns 1 to 5 each get width/8, and column 0 takes the
        // remainder, so rounding leaves no gap: at 803 px the others get 100 each and column 0
        // gets 303. A model with fewer columns uses only the leading shares.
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
    // Only a left-button release counts as a click. The index under the pointer and the point
    // itself go to tableClicked, which picks the action by cell and position.
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            tableClicked(m_table->indexAt(mouse->position().toPoint()), mouse->position().toPoint());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift counts as none: "+" on the main keyboard comes with it.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // With the list showing, Down moves into it on the first row. Returning true keeps the key
        // from the field.
        if (watched == m_field && key->key() == Qt::Key_Down && m_suggestions->isVisible()) {
            m_suggestions->setFocus();
            m_suggestions->setCurrentIndex(m_suggestionModel->index(0));
            return true;
        }
        // Enter or Return in the list adds the current suggestion, the same as a click.
        if (watched == m_suggestions && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            addItemAndClear(m_suggestions->currentIndex().row());
            return true;
        }
        // Escape gives focus back to the field and leaves the list as it is.
        if (watched == m_suggestions && key->key() == Qt::Key_Escape) {
            m_field->setFocus();
            return true;
        }
        // Table keys act only on the current line and only with no Ctrl, Alt or Meta held. Plus
        // adds one, minus lowers the quantity by one, and Delete removes the line.
        if (watched == m_table && plain && m_table->currentIndex().isValid()) {
            auto controller = m_bill.controller();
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
    // Any event not consumed above continues to its normal handling.
    return QWidget::eventFilter(watched, event);
}
