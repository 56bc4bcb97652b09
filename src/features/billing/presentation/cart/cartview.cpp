/*
 * Builds the register's open-bill panel and keeps it in step with the billing controller. The
 * constructor lays out the header, a stack switching between an empty notice and the line list,
 * and the summary from buildSummary. It then connects render to the controller and to the theme,
 * currency formatter and shop profile notifiers. render reads all four states each time and pushes
 * them into the model, delegate and summary labels. Mouse releases on the list's viewport and keys
 * on the list pass through eventFilter to clickZone, which turns a row zone into a controller call
 * or one of the two entry dialogs.
 */
#include "features/billing/presentation/cart/cartview.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/providers/live.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/cart/billdiscountdialog.h"
#include "features/billing/presentation/cart/billingpayactionsrow.h"
#include "features/billing/presentation/register/registerdialogs.h"
#include "features/billing/presentation/register/tabchain.h"
#include "features/billing/presentation/tables/sendkotbutton.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A right-aligned value label, given an object name so it can be found by that name.
QLabel *summaryValue(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

CartView::CartView(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                   QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_sale(sale), m_badge(new QLabel(this)),
      m_body(new QStackedWidget(this)), m_list(new QListView(m_body)), m_model(new CartLinesModel(false, this)),
      m_delegate(new CartLineDelegate(this))
{
    setObjectName(u"cartView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(u"Current Bill"_s, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    m_badge->setObjectName(u"cartBadge"_s);
    m_badge->setStyleSheet(u"QLabel { border-radius: 9px; padding: 1px 7px; background: palette(highlight); "
                           "color: %1; }"_s.arg(ThemeColors::onFill.name()));
    header->addWidget(m_badge);
    // The table and the customer take the header's room; the gap only what they leave, or all of it
    // when neither is shown.
    header->addStretch(0);
    auto *controls = m_sale.tableAndCustomerControls(true, true, this);
    header->addWidget(controls, 1);
    auto *kot = new SendKotButton(m_bill, m_look, m_sale, this);
    header->addWidget(kot);
    column->addLayout(header);

    auto *empty = new QLabel(u"Cart is Empty"_s, m_body);
    empty->setObjectName(u"cartEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_list->setObjectName(u"cartLines"_s);
    m_list->setAccessibleName(u"Bill lines"_s);
    // The model runs in single-column mode; the delegate paints each row at a fixed height, which
    // suits uniform item sizes.
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // The filter goes on the list for key presses and on its viewport for mouse releases, since an
    // item view receives mouse events on its viewport.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // A clicked line keeps the keyboard, and its keys change the bill: a scanned code's "-" is not
    // the cashier lowering that line, nor its Enter a request to set the line's quantity.
    ScannerListener::keepScansFrom(m_list);
    // Page 0 is the empty notice and page 1 the list; render switches between them by these
    // indices.
    m_body->addWidget(empty);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    // buildSummary must run before the tab chain, which reads m_discountRow and m_payActions that
    // it creates.
    QWidget *summary = buildSummary();
    column->addWidget(summary);
    // The line list is made first; Tab still goes top down.
    chainTabs(tabStopsWithin(controls) + tabStopsWithin(kot) + QList<QWidget *>{m_list, m_discountRow} +
              tabStopsWithin(m_payActions));

    // Every source render reads triggers a full re-render; the first call fills the widgets before
    // any change arrives.
    auto rerender = [this] { render(); };
    m_bill.controller.onChange(this, rerender);
    connect(m_look.themeMode.get(), &Notifier::changed, this, rerender);
    connect(m_look.currencyFormatter.get(), &Notifier::changed, this, rerender);
    connect(m_look.shopProfile.get(), &Notifier::changed, this, rerender);
    render();
}

QWidget *CartView::buildSummary()
{
    auto *summary = new QFrame(this);
    summary->setObjectName(u"cartSummary"_s);
    summary->setFrameShape(QFrame::NoFrame);
    auto *rows = new QVBoxLayout(summary);
    rows->setContentsMargins(0, 8, 0, 0);
    rows->setSpacing(4);
    // labelOut is a pointer reference so a caller can keep the created label, as the tax row does
    // to change its text later.
    auto addRow = [&](const QString &label, QLabel *&labelOut, QLabel *value) {
        auto *row = new QHBoxLayout;
        labelOut = new QLabel(label, summary);
        row->addWidget(labelOut);
        row->addStretch(1);
        row->addWidget(value);
        rows->addLayout(row);
    };
    QLabel *subtotalLabel = nullptr;
    m_subtotal = summaryValue(summary, u"cartSubtotal"_s);
    addRow(u"Subtotal"_s, subtotalLabel, m_subtotal);
    m_tax = summaryValue(summary, u"cartTax"_s);
    addRow(u"Tax"_s, m_taxLabel, m_tax);
    m_taxLabel->setObjectName(u"cartTaxLabel"_s);

    // The discount row is a flat button holding three labels, so the whole row is one tab stop and
    // one click target that opens the bill discount dialog.
    m_discountRow = new QPushButton(summary);
    m_discountRow->setObjectName(u"cartDiscountRow"_s);
    m_discountRow->setAccessibleName(u"Discount"_s);
    m_discountRow->setFlat(true);
    m_discountRow->setAutoDefault(false);
    m_discountRow->setMinimumHeight(36);
    auto *discountLayout = new QHBoxLayout(m_discountRow);
    discountLayout->setContentsMargins(0, 0, 0, 0);
    auto *discountLabels = new QVBoxLayout;
    discountLabels->setSpacing(0);
    auto *discountLabel = new QLabel(u"Discount"_s, m_discountRow);
    discountLabels->addWidget(discountLabel);
    m_discountNote = new QLabel(u"Includes item discounts"_s, m_discountRow);
    m_discountNote->setObjectName(u"cartDiscountNote"_s);
    discountLabels->addWidget(m_discountNote);
    discountLayout->addLayout(discountLabels);
    discountLayout->addStretch(1);
    m_discount = summaryValue(m_discountRow, u"cartDiscount"_s);
    discountLayout->addWidget(m_discount);
    // The labels pass mouse events through to the button beneath; otherwise a click on the text
    // would not reach it.
    for (QLabel *l : {discountLabel, m_discountNote, m_discount})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    rows->addWidget(m_discountRow);
    connect(m_discountRow, &QPushButton::clicked, this, [this] { showBillDiscountDialog(m_bill, m_look, this); });

    m_unitsRow = new QWidget(summary);
    auto *unitsLayout = new QHBoxLayout(m_unitsRow);
    unitsLayout->setContentsMargins(0, 0, 0, 0);
    m_unitsLabel = new QLabel(m_unitsRow);
    m_unitsLabel->setObjectName(u"cartUnitsLabel"_s);
    m_units = summaryValue(m_unitsRow, u"cartUnits"_s);
    unitsLayout->addWidget(m_unitsLabel);
    unitsLayout->addStretch(1);
    unitsLayout->addWidget(m_units);
    rows->addWidget(m_unitsRow);

    auto *line = new QFrame(summary);
    line->setFrameShape(QFrame::HLine);
    rows->addWidget(line);
    auto *totalRow = new QHBoxLayout;
    auto *totalLabel = new QLabel(u"TOTAL"_s, summary);
    QFont bold = totalLabel->font();
    bold.setBold(true);
    totalLabel->setFont(bold);
    m_total = summaryValue(summary, u"cartTotal"_s);
    QFont big = AppTheme::font(TextStyle::titleLarge);
    big.setBold(true);
    m_total->setFont(big);
    totalRow->addWidget(totalLabel);
    totalRow->addStretch(1);
    totalRow->addWidget(m_total);
    rows->addLayout(totalRow);
    m_payActions = new BillingPayActionsRow(m_bill, m_look, m_sale, summary);
    rows->addWidget(m_payActions);
    return summary;
}

void CartView::render()
{
    const BillingState &bill = m_bill.controller()->state();
    const CurrencyFormatter formatter = m_look.currencyFormatter->state();
    const ShopProfile &shop = m_look.shopProfile->state();
    const bool dark = m_look.themeMode->state();
    // The delegate gets the current theme and formatter before any repaint below.
    m_delegate->setLook(dark, formatter);
    // The row reads as part of the summary, not as a filled button that would hide its labels.
    const AppColors colours = AppTheme::colors(dark);
    QColor hover = colours.primary;
    hover.setAlphaF(0.08);
    const QString rowSheet =
        u"QPushButton#cartDiscountRow { background: transparent; border: none; border-radius: 8px; padding: 0px; }"
        " QPushButton#cartDiscountRow:hover { background: %1; }"
        " QPushButton#cartDiscountRow:focus { border: 2px solid %2; }"_s.arg(hover.name(QColor::HexArgb),
                                                                             colours.onSurface.name());
    // The sheet is set only when its colours changed, because setting a style sheet re-polishes
    // the button.
    if (m_discountRow->styleSheet() != rowSheet)
        m_discountRow->setStyleSheet(rowSheet);
    m_model->setLines(bill.items);
    // setLines signals only rows whose data changed, so the viewport is repainted explicitly for a
    // theme or currency change that leaves the lines equal.
    m_list->viewport()->update();
    const bool hasLines = !bill.items.isEmpty();
    m_body->setCurrentIndex(hasLines ? 1 : 0);
    const qint64 quantity = bill.totalQuantity();
    // The badge counts units, not lines: two lines of quantity 3 and 1 show 4, and it hides at 0.
    m_badge->setVisible(quantity > 0);
    m_badge->setText(QString::number(quantity));
    m_subtotal->setText(formatter.format(bill.subtotal()));
    m_taxLabel->setText(shop.pricesIncludeTax ? u"Tax (included)"_s : u"Tax"_s);
    m_tax->setText(formatter.format(bill.taxAmount()));
    // The note shows only when a bill discount exists and the total discount is larger, meaning
    // item discounts add to it; a bill discount of 10 within a total of 15 shows it, and a bill
    // discount of 0 hides it.
    m_discountNote->setVisible(bill.discount > 0 && bill.discount < bill.totalDiscount());
    // The pencil mark and the enabled row appear only with lines, since an empty bill has nothing
    // to discount.
    m_discount->setText(u"-"_s + formatter.format(bill.totalDiscount()) + (hasLines ? u" ✎"_s : QString()));
    m_discountRow->setEnabled(hasLines);
    m_unitsRow->setVisible(hasLines);
    const QString countLabel = shop.receiptItemCountLabel.trimmed();
    // A blank or whitespace-only shop label falls back to "Items".
    m_unitsLabel->setText(countLabel.isEmpty() ? u"Items"_s : countLabel);
    m_units->setText(QString::number(quantity));
    m_total->setText(formatter.format(bill.total(), true));

    // Scrolls to the bottom whenever the unit count grew, which also happens when an existing line
    // steps up. The scroll is queued so it runs after the view has taken in the new rows. The
    // guard skips it if the list has gone or is hidden.
    if (quantity > m_lastQuantity && hasLines) {
        QPointer<QListView> list(m_list);
        QTimer::singleShot(0, m_list, [list] {
            if (list && list->isVisible())
                list->scrollToBottom();
        });
    }
    // Updated on every render, so a drop followed by a rise still scrolls.
    m_lastQuantity = quantity;
}

void CartView::clickZone(int row, CartRowZone zone)
{
    // Out-of-range rows, such as a stale index after the bill changed, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto controller = m_bill.controller();
    // The line is copied, so it stays usable if the model's lines are replaced while the
    // controller acts.
    const CartItem line = m_model->lineAt(row);
    switch (zone) {
    case CartRowZone::increase:
        controller->updateQuantity(line.item, line.quantity + 1);
        break;
    case CartRowZone::decrease:
        // Stepping down from 1 removes the line rather than setting quantity 0.
        if (line.quantity <= 1)
            controller->removeItem(line.item);
        else
            controller->updateQuantity(line.item, line.quantity - 1);
        break;
    case CartRowZone::quantity:
        // The dialogs' tasks are not awaited, so clickZone returns while they are open.
        showQuantityDialog(row);
        break;
    case CartRowZone::price:
        showPriceDialog(row);
        break;
    case CartRowZone::remove:
        controller->removeItem(line.item);
        break;
    case CartRowZone::none:
        break;
    }
}

QCoro::Task<> CartView::showQuantityDialog(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    // The line is copied before the await, since the model can change while the dialog is open.
    const CartItem line = m_model->lineAt(row);
    auto *dialog = new RegisterEntryDialog(u"Set Quantity"_s, u"Set"_s, this);
    dialog->setObjectName(u"quantityDialog"_s);
    dialog->field()->setPlaceholderText(u"Enter quantity"_s);
    const QString current = QString::number(line.quantity);
    // self detects the view being destroyed during the await; an empty entry means the dialog was
    // dismissed.
    QPointer<CartView> self(this);
    const std::optional<QString> entry = co_await askRegisterEntry(dialog, current);
    if (!self || !entry)
        co_return;
    // A quantity no line can hold (not a whole number above 0, or beyond a line's bound) is said,
    // not dropped.
    const auto quantity = RegisterEntries::positiveQuantity(*entry);
    // A failed parse and a quantity above BillingController::maxLineQuantity get the same message,
    // shown for four seconds, and leave the line unchanged.
    if (!quantity || *quantity > BillingController::maxLineQuantity) {
        showAppSnackBar(RegisterEntries::invalidQuantityMessage(*entry), MessageColors::danger, 4s);
        co_return;
    }
    m_bill.controller()->updateQuantity(line.item, *quantity);
}

QCoro::Task<> CartView::showPriceDialog(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    const CartItem line = m_model->lineAt(row);
    // The dialog shows the plain currency symbol and two fixed decimals rather than the
    // formatter's output, and the field starts at the current price in that same form.
    const QString symbol = m_look.currency->state();
    auto *dialog = new RegisterEntryDialog(u"Override Price"_s, u"Apply"_s, this);
    dialog->setObjectName(u"priceDialog"_s);
    dialog->addText(line.item.name, u"priceDialogItem"_s);
    dialog->addText(u"Original: "_s + symbol + QString::number(line.item.price, 'f', 2), u"priceDialogOriginal"_s);
    dialog->field()->setPlaceholderText(u"0.00"_s);
    const QString current = QString::number(line.item.price, 'f', 2);
    QPointer<CartView> self(this);
    const std::optional<QString> entry = co_await askRegisterEntry(dialog, current);
    if (!self || !entry)
        co_return;
    // overridePrice reports a refusal as false, so a parsed but rejected price gets the same
    // message as an unparsable one.
    const auto price = RegisterEntries::price(*entry);
    // A price the bill cannot hold (not a number, negative, beyond 99,999,999.99) is said, not dropped.
    if (!price || !m_bill.controller()->overridePrice(line.item, *price))
        showAppSnackBar(u"✗ Invalid price: "_s + entry->trimmed(), MessageColors::danger, 4s);
}

bool CartView::eventFilter(QObject *watched, QEvent *event)
{
    // Only left-button releases on a valid item act, and the event is not consumed, so the view
    // still updates its current row and selection.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (index.isValid() && mouse->button() == Qt::LeftButton)
            clickZone(index.row(), CartLineDelegate::zoneAt(m_list->visualRect(index), mouse->position().toPoint()));
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_list->currentIndex().row();
        // Keys act only on a current row and without Ctrl, Alt or Meta, which leaves those
        // combinations to other handlers; Shift is not excluded, so a + typed with Shift still
        // steps.
        if (row >= 0 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            switch (key->key()) {
            case Qt::Key_Plus:
                clickZone(row, CartRowZone::increase);
                // Handled keys are consumed so the list does not also act on them.
                return true;
            case Qt::Key_Minus:
                clickZone(row, CartRowZone::decrease);
                return true;
            case Qt::Key_Delete:
                clickZone(row, CartRowZone::remove);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                clickZone(row, CartRowZone::quantity);
                return true;
            case Qt::Key_F2:
                clickZone(row, CartRowZone::price);
                return true;
            default:
                break;
            }
        }
    }
    // Every other event goes through the normal handling.
    return QWidget::eventFilter(watched, event);
}
