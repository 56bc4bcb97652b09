/*
 * Builds the scanner layout's bill pane and keeps its order summary in step with the open bill.
 * The constructor lays out the table and customer controls, a card of summary rows, the pay
 * actions row and a grid of four quick-action tiles. It then ties render to the bill controller,
 * the currency and the shop profile, so a change in any of them rewrites every figure. render
 * reads all three states afresh on each call and only sets label texts and one row's visibility,
 * so it can run any number of times.
 */
#include "features/billing/presentation/register/scannersidebar.h"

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

#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/providers/live.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/billing/presentation/cart/billingpayactionsrow.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

ScannerSidebar::ScannerSidebar(const RegisterOpenBill &bill, const RegisterLook &look, const RegisterSaleRoads &sale,
                               QWidget *parent)
    : QWidget(parent), m_bill(bill), m_look(look), m_sale(sale)
{
    setObjectName(u"scannerSidebar"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(m_sale.tableAndCustomerControls(false, true, this));

    auto *card = new QFrame(this);
    card->setObjectName(u"orderSummary"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *rows = new QVBoxLayout(card);
    auto *title = new QLabel(u"Order Summary"_s, card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    rows->addWidget(title);
    // addRow adds one caption and value line to the card and returns both the row widget and the
    // value label. The caption goes out through labelOut so a caller can rename or restyle it;
    // callers that don't need it pass the throwaway `ignored`.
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
    m_discounts->setStyleSheet(u"color: %1;"_s.arg(MessageColors::success.name()));
    // The units caption starts empty because render fills it from the shop profile. The whole row
    // is kept in m_unitsRow so render can hide it.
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

    m_payActions = new BillingPayActionsRow(m_bill, m_look, m_sale, this);
    column->addWidget(m_payActions);

    auto *grid = new QGridLayout;
    // tile builds a two-line button with the title above its shortcut hint, placed at grid row r
    // and column c. The accessible name is the title alone, without the hint.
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
    connect(m_printLast, &QPushButton::clicked, this, [this] { m_sale.printing()->printLastBill(this); });
    connect(m_cashDrawer, &QPushButton::clicked, this, [this] { m_sale.printing()->openCashDrawer(this); });
    // Find Member and Price Look only point the cashier to the customer picker and the scan field;
    // they change nothing themselves.
    connect(findMember, &QPushButton::clicked, this,
            [] { showAppSnackBar(u"Use the customer picker above to find a member."_s, MessageColors::neutral, 2s); });
    connect(priceLook, &QPushButton::clicked, this, [] {
        showAppSnackBar(u"Use the scan field on the left to look up a price."_s, MessageColors::neutral, 2s);
    });

    // One render serves all three sources. It is called once here so the labels hold figures
    // before any source first changes.
    auto rerender = [this] { render(); };
    m_bill.controller.onChange(this, rerender);
    connect(m_look.currency.get(), &Notifier::changed, this, rerender);
    connect(m_look.shopProfile.get(), &Notifier::changed, this, rerender);
    render();
}

void ScannerSidebar::render()
{
    const BillingState &bill = m_bill.controller()->state();
    const ShopProfile &shop = m_look.shopProfile->state();
    const QString symbol = m_look.currency->state();
    // Amounts get two decimals after the symbol: with "$" and 12.5 the label reads "$12.50".
    auto money = [&symbol](double amount) -> QString { return symbol + QString::number(amount, 'f', 2); };
    m_subtotal->setText(money(bill.subtotal()));
    // Only the caption follows pricesIncludeTax; the amount shown is taxAmount in both cases.
    m_taxLabel->setText(shop.pricesIncludeTax ? u"Tax (included)"_s : u"Tax"_s);
    m_tax->setText(money(bill.taxAmount()));
    // The bill's own discounts (lines and bill), the figure TOTAL DUE already takes out.
    m_discounts->setText(u"-"_s + money(bill.totalDiscount()));
    // The units row is hidden while the bill has no lines, so an empty bill shows no count of 0.
    m_unitsRow->setVisible(!bill.items.isEmpty());
    // A blank or whitespace-only label in the profile falls back to "Items".
    const QString label = shop.receiptItemCountLabel.trimmed();
    m_unitsLabel->setText(label.isEmpty() ? u"Items"_s : label);
    m_units->setText(QString::number(bill.totalQuantity()));
    m_total->setText(money(bill.total()));
}
