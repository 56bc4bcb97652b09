/*
 * Shows suppliers as chips and purchase orders as lazily built cards, and lets the shop add
 * suppliers, start orders, add lines and receive orders. Every change goes through the repository
 * and then calls reload(). reload() reads the whole board again and, when it is the newest reload,
 * replaces the supplier model and the order model together. Dialogs are opened through ask() and
 * stay open while storeFrom waits on the insert. The body is a stack: page 0 shows a spinner until
 * the first board arrives, and page 1 shows the content.
 */
#include "features/purchases/presentation/purchaseordersscreen.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <functional>

#include "core/l10n/numbertext.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/lazycardview.h"
#include "core/widgets/pageoverlay.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/rowtap.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "features/purchases/data/purchaseorderrepository.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Height counted for each line row in the card height estimate.
constexpr int lineHeight = 20;

// Estimates a card's height for LazyCardView. It adds fixed parts for the heading, the date and
// padding, one row per line (at least one, for "No lines yet") and 40 for the button row of an
// order not yet received. Example: a received order with 3 lines gives 24 + 22 + 20 + 60 + 0 + 24
// = 150.
int cardHeight(const PurchaseOrderCard &card)
{
    const int lines = std::max<int>(1, int(card.lines.size()));
    return 24 + 22 + 20 + lines * lineHeight + (card.order.status != u"received" ? 40 : 0) + 24;
}

QDialog *makeDialog(QWidget *parent, const QString &name, const QString &title)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    return dialog;
}

// Shows a dialog and answers whether it was accepted; the caller deletes it.
QCoro::Task<bool> ask(QPointer<QDialog> dialog)
{
    dialog->open();
    // Only an Accepted result counts; a reject, Esc or closing the window all answer false.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    co_return result == QDialog::Accepted;
}

// Cancel and the main button; the main button accepts the dialog, or runs `onOk` in its place when
// given.
QHBoxLayout *dialogButtons(QDialog *dialog, const QString &okText, const QString &prefix,
                           std::function<void()> onOk = {})
{
    auto *row = new QHBoxLayout;
    auto *cancel = makeButton(u"Cancel"_s, prefix + u"Cancel"_s, dialog);
    auto *ok = makeButton(okText, prefix + u"Ok"_s, dialog);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(ok);
    // Enter in a field takes the dialog's main action (not the first button, Cancel); Esc cancels.
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // With onOk given, accepting is left to that callback, while Cancel still rejects directly.
    if (onOk)
        QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    else
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}
} // namespace

int PurchaseOrderListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root has children.
    return parent.isValid() ? 0 : int(m_orders.size());
}

QVariant PurchaseOrderListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of the list give no data.
    if (!index.isValid() || index.row() >= m_orders.size())
        return {};
    // The heading serves both as the display text and as the accessible text of a row.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return purchaseOrderHeading(m_orders[index.row()]);
    return {};
}

void PurchaseOrderListModel::reset(QList<PurchaseOrderCard> orders)
{
    // The begin/end pair around the move tells attached views that every row may have changed.
    beginResetModel();
    m_orders = std::move(orders);
    endResetModel();
}

// Example: order 12 whose supplier 4 is gone reads "PO #12 · #4".
QString purchaseOrderHeading(const PurchaseOrderCard &card)
{
    return u"PO #%1 · "_s.arg(card.order.id) +
           card.supplierName.value_or(u"#"_s + QString::number(card.order.supplierId));
}

// Example: a line whose item is gone, with quantity 3, reads "Item × 3 @ " followed by the cost as
// shortestDecimalText writes it.
QString purchaseOrderLineText(const PurchaseOrderCard::Line &line)
{
    return line.itemName.value_or(u"Item"_s) + u" × "_s + QString::number(line.quantity) + u" @ "_s +
           shortestDecimalText(line.unitCost);
}

// m_repo keeps the repository fetched at construction and serves the reads and inserts; receive()
// asks m_repository again each time.
PurchaseOrdersScreen::PurchaseOrdersScreen(Live<PurchaseOrderRepository> repository, QWidget *parent)
    : QWidget(parent), m_repository(std::move(repository)), m_repo(m_repository()),
      m_suppliers(new QStandardItemModel(this))
{
    setObjectName(u"purchaseOrdersScreen"_s);
    auto *column = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = makeButton(u"Back"_s, u"pageBack"_s, this);
    auto *title = new QLabel(u"Purchase orders"_s, this);
    title->setObjectName(u"pageTitle"_s);
    title->setStyleSheet(u"font-size: 22px; font-weight: 600;"_s);
    auto *addSupplierButton = makeButton(u"Add supplier"_s, u"addSupplier"_s, this, u"Add supplier"_s);
    // The empty page points people at this truck, so the button has to show one.
    addSupplierButton->setIcon(AppIcons::icon(u"local_shipping"_s, ThemeColors::onFill));
    addSupplierButton->setIconSize(QSize(22, 22));
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(addSupplierButton);
    column->addLayout(bar);

    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new ProgressSpinner(28, 3, ThemeColors::listAccent, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    auto *content = new QWidget(m_body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_hint = new QLabel(u"Add a supplier using the truck icon, then create a PO."_s, content);
    m_hint->setObjectName(u"supplierHint"_s);
    m_supplierList = new QListView(content);
    m_supplierList->setObjectName(u"supplierChips"_s);
    m_supplierList->setAccessibleName(u"Start a purchase order"_s);
    m_supplierList->setViewMode(QListView::IconMode);
    m_supplierList->setFlow(QListView::LeftToRight);
    m_supplierList->setWrapping(true);
    m_supplierList->setResizeMode(QListView::Adjust);
    m_supplierList->setMovement(QListView::Static);
    m_supplierList->setSpacing(4);
    m_supplierList->setMaximumHeight(110);
    m_supplierList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_supplierList->setModel(m_suppliers);
    m_orderList = new LazyCardView(content);
    m_orderList->setObjectName(u"purchaseOrderList"_s);
    m_orderList->setAccessibleName(u"Purchase orders"_s);
    // Both callbacks look up m_orders by row, so heights and cards follow the model after each
    // reset.
    m_orderList->setCards([this](int row) { return cardHeight(m_orders.card(row)); },
                          [this](int row) { return makeCard(m_orders.card(row)); });
    m_orderList->setModel(&m_orders);
    contentColumn->addWidget(m_hint);
    contentColumn->addWidget(m_supplierList);
    contentColumn->addWidget(m_orderList, 1);
    m_body->addWidget(content);
    column->addWidget(m_body, 1);

    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *router = AppRouter::of(this))
            router->pop();
    });
    connect(addSupplierButton, &QPushButton::clicked, this, [this] { addSupplier(); });
    // A chip's UserRole holds its supplier id, set in reload; tapping the chip creates an empty
    // order for that supplier at once.
    onRowTapped(m_supplierList, [this](const QModelIndex &i) { startOrder(i.data(Qt::UserRole).toLongLong()); });
    // Not awaited: the constructor returns with the spinner page showing until the read answers.
    reload();
}

// Builds one order's card. Received orders get no buttons, which matches the 40 pixels cardHeight
// leaves out for them.
QWidget *PurchaseOrdersScreen::makeCard(const PurchaseOrderCard &card)
{
    auto *frame = new QFrame;
    frame->setObjectName(u"purchaseOrderCard"_s);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(frame);
    col->setSpacing(2);
    auto *head = new QHBoxLayout;
    auto *heading = new QLabel(purchaseOrderHeading(card), frame);
    heading->setObjectName(u"purchaseOrderHeading"_s);
    heading->setStyleSheet(u"font-weight: 600;"_s);
    auto *status = new QLabel(card.order.status, frame);
    status->setObjectName(u"purchaseOrderStatus"_s);
    head->addWidget(heading, 1);
    head->addWidget(status);
    col->addLayout(head);
    // English month abbreviations are used whatever the system locale, so the date text does not
    // change with the machine's language.
    col->addWidget(
        new QLabel(QLocale(QLocale::English).toString(card.order.createdAt.date(), u"MMM d, yyyy"_s), frame));
    QStringList lines;
    for (const auto &line : card.lines)
        lines << purchaseOrderLineText(line);
    auto *linesLabel = new QLabel(lines.isEmpty() ? u"No lines yet"_s : lines.join(u'\n'), frame);
    linesLabel->setObjectName(u"purchaseOrderLines"_s);
    col->addWidget(linesLabel);
    if (card.order.status != u"received") {
        auto *buttons = new QHBoxLayout;
        auto *addLineButton = makeButton(u"Add line"_s, u"purchaseOrderAddLine"_s, frame);
        auto *receiveButton = makeButton(u"Receive / stock in"_s, u"purchaseOrderReceive"_s, frame);
        buttons->addWidget(addLineButton);
        buttons->addWidget(receiveButton);
        buttons->addStretch(1);
        col->addLayout(buttons);
        // Only the id is captured, so a click acts on the order by id even after the board
        // reloads.
        const qint64 id = card.order.id;
        connect(addLineButton, &QPushButton::clicked, this, [this, id] { addLine(id); });
        connect(receiveButton, &QPushButton::clicked, this, [this, id] { receive(id); });
    }
    return frame;
}

// Each reload takes a new generation. A read that answers after a newer reload started is ignored,
// so the last reload started wins.
QCoro::Task<> PurchaseOrdersScreen::reload()
{
    const quint64 generation = ++m_generation;
    auto reading = m_repo->board();
    auto answered = answerView(
        this, std::move(reading),
        [this, generation](PurchaseBoard board) {
            if (generation != m_generation)
                return;
            // clear() empties the model but keeps the same model object that the list view holds.
            m_suppliers->clear();
            for (const Supplier &s : board.suppliers) {
                auto *chip = new QStandardItem(u"PO: "_s + s.name);
                chip->setData(s.id, Qt::UserRole);
                m_suppliers->appendRow(chip);
            }
            // The hint and the chips take turns: the hint shows only when there is no supplier to
            // start an order from.
            m_hint->setVisible(board.suppliers.isEmpty());
            m_supplierList->setVisible(!board.suppliers.isEmpty());
            m_orders.reset(std::move(board.orders));
            m_loaded = true;
            m_body->setCurrentIndex(1);
        },
        // A failing read leaves its progress indicator.
        [] {});
    co_await std::move(answered);
}

void PurchaseOrdersScreen::failed(const QString &error)
{
    // Errors show for four seconds in the error text color.
    showAppSnackBar(error, MessageColors::errorText, std::chrono::seconds(4));
}

QCoro::Task<> PurchaseOrdersScreen::storeFrom(QPointer<QDialog> dialog, QCoro::Task<qint64> storing)
{
    // One store at a time (a second press would add the row twice), and a row the shop saw cancelled
    // is never stored: the dialog's buttons wait, and nothing closes it, until the store answers.
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    const SaveInFlight inFlight(dialog, {buttons.cbegin(), buttons.cend()});
    auto answered = answerView(
        this, std::move(storing),
        [this, dialog] {
            // The dialog may already be gone; the QPointer turns that into a skipped accept, and
            // the board reloads either way.
            if (dialog)
                dialog->accept();
            reload();
        },
        [this](const QString &error) { failed(error); });
    co_await std::move(answered);
}

QCoro::Task<> PurchaseOrdersScreen::addThenReload(QCoro::Task<qint64> adding)
{
    // For stores without a dialog: reload on success, snackbar on failure.
    auto answered = answerView(
        this, std::move(adding), [this] { reload(); }, [this](const QString &error) { failed(error); });
    co_await std::move(answered);
}

// Builds the supplier form and waits for it. Save runs save, not accept, so the dialog stays open
// while the supplier is stored.
QCoro::Task<> PurchaseOrdersScreen::addSupplier()
{
    QPointer<QDialog> dialog = makeDialog(this, u"newSupplierDialog"_s, u"New supplier"_s);
    auto *form = new QFormLayout(dialog);
    auto *name = new QLineEdit(dialog);
    name->setObjectName(u"supplierName"_s);
    name->setAccessibleName(u"Name"_s);
    auto *phone = new QLineEdit(dialog);
    phone->setObjectName(u"supplierPhone"_s);
    phone->setAccessibleName(u"Phone (optional)"_s);
    form->addRow(u"Name"_s, name);
    form->addRow(u"Phone (optional)"_s, phone);
    auto save = [this, dialog, name, phone] {
        const QString trimmedName = name->text().trimmed();
        // A blank name closes the dialog as cancelled, with no error shown.
        if (trimmedName.isEmpty()) {
            dialog->reject();
            return;
        }
        const QString trimmedPhone = phone->text().trimmed();
        // A blank phone is stored as no phone, not as an empty string.
        const std::optional<QString> phoneOrNone =
            trimmedPhone.isEmpty() ? std::nullopt : std::optional<QString>(trimmedPhone);
        // Not awaited: the click returns at once, and storeFrom accepts the dialog once the insert
        // succeeds.
        storeFrom(dialog, m_repo->addSupplier(trimmedName, phoneOrNone));
    };
    form->addRow(dialogButtons(dialog, u"Save"_s, u"newSupplier"_s, save));
    // Returns once the dialog finishes by any path. deleteLater lets events still queued for it
    // and its children run first.
    co_await ask(dialog);
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<> PurchaseOrdersScreen::startOrder(qint64 supplierId)
{
    auto adding = m_repo->addOrder(supplierId);
    // The new order has no lines and appears, with its buttons, after the reload.
    co_await addThenReload(std::move(adding));
}

QCoro::Task<> PurchaseOrdersScreen::addLine(qint64 orderId)
{
    // Items are read again for each dialog, so the combo lists the current inventory.
    auto loading = m_repo->allItems();
    auto answered = answerView(
        this, std::move(loading), [this, orderId](QList<Item> items) { askLine(orderId, std::move(items)); },
        [this](const QString &error) { failed(error); });
    co_await std::move(answered);
}

QCoro::Task<> PurchaseOrdersScreen::askLine(qint64 orderId, QList<Item> items)
{
    // With no items there is nothing to choose, so no dialog opens.
    if (items.isEmpty()) {
        showAppSnackBar(u"Add inventory items first"_s, MessageColors::neutral, std::chrono::seconds(4));
        co_return;
    }
    QPointer<QDialog> dialog = makeDialog(this, u"addLineDialog"_s, u"Add line"_s);
    auto *form = new QFormLayout(dialog);
    auto *item = new QComboBox(dialog);
    item->setObjectName(u"lineItem"_s);
    item->setAccessibleName(u"Item"_s);
    for (const Item &i : items)
        item->addItem(i.name, i.id);
    auto *quantity = new QLineEdit(u"1"_s, dialog);
    quantity->setObjectName(u"lineQuantity"_s);
    quantity->setAccessibleName(u"Quantity"_s);
    // Digits only, so no sign or decimal point can be typed. An empty text still passes the
    // validator and is refused by add.
    quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), quantity));
    auto *cost = new QLineEdit(u"0"_s, dialog);
    cost->setObjectName(u"lineUnitCost"_s);
    cost->setAccessibleName(u"Unit cost"_s);
    form->addRow(u"Item"_s, item);
    form->addRow(u"Quantity"_s, quantity);
    form->addRow(u"Unit cost"_s, cost);
    auto add = [this, dialog, orderId, item, quantity, cost] {
        bool whole = false;
        const qint64 qty = quantity->text().trimmed().toLongLong(&whole);
        // Example: "0" parses but is not above zero, and "" does not parse; both cancel the
        // dialog.
        if (!whole || qty <= 0) {
            dialog->reject();
            return;
        }
        bool costOk = false;
        double unitCost = cost->text().trimmed().toDouble(&costOk);
        if (!costOk)
            unitCost = 0;
        storeFrom(dialog, m_repo->addLine(orderId, item->currentData().toLongLong(), qty, unitCost));
    };
    form->addRow(dialogButtons(dialog, u"Add"_s, u"addLine"_s, add));
    co_await ask(dialog);
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<> PurchaseOrdersScreen::receive(qint64 orderId)
{
    // The repository is read live here, not taken from m_repo.
    auto repository = m_repository();
    auto receiving = repository->receive(orderId);
    auto answered = answerView(
        this, std::move(receiving), [this](ReceiveResult result) { received(result); },
        [this](const QString &error) { failed(error); });
    co_await std::move(answered);
}

// Every outcome, including those that changed nothing, ends in a reload, so the cards show what
// the database holds.
void PurchaseOrdersScreen::received(ReceiveResult result)
{
    switch (result) {
    case ReceiveResult::Received:
        showAppSnackBar(u"Purchase received — stock updated"_s, MessageColors::neutral, std::chrono::seconds(4));
        break;
    case ReceiveResult::NoLines:
        showAppSnackBar(u"This order has no lines — nothing received."_s, MessageColors::neutral,
                        std::chrono::seconds(4));
        break;
    case ReceiveResult::AlreadyReceived:
        showAppSnackBar(u"This order was already received."_s, MessageColors::neutral, std::chrono::seconds(4));
        break;
    case ReceiveResult::NotFound:
        showAppSnackBar(u"Purchase order not found."_s, MessageColors::neutral, std::chrono::seconds(4));
        break;
    }
    reload();
}
