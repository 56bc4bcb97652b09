/*
 * Runs the checkout page. The constructor builds a two-column layout, pre-fills the customer
 * fields, subscribes to seven providers that each re-run render, and installs an application-wide
 * key filter. Tiles, keypad buttons, quick cash and typed keys all go through selectPaymentMethod
 * or setTendered, which store the new state and then call render to rewrite the labels, tiles and
 * UPI panel. completeTransaction passes the sale to completeSale with a PaymentPageSaleHost, whose
 * stored callback runs onComplete, reports success and closes the page. closePage acts only once,
 * and the m_closed and m_completing flags then stop both rendering and key handling.
 */
#include "features/billing/presentation/checkoutscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/appstrings.h"
#include "core/router/approuter.h"
#include "core/widgets/messagecolors.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/apptheme.h"
#include "core/widgets/providerwatch.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/domain/paymentmode.h"
#include "features/billing/presentation/billingcustomerviews.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Display time for every snackbar this page shows, both success and failure.
constexpr std::chrono::seconds kMessageTime(4);

QString twoDecimals(double amount)
{
    return QString::number(amount, 'f', 2);
}

// A method's icon by its trimmed, lower-cased text.
QString methodIcon(const QString &method)
{
    // The match ignores case and surrounding spaces, so " CARD " gets credit_card. Any unknown
    // method falls back to the cash icon.
    const QString key = method.trimmed().toLower();
    if (key == u"cash")
        return u"payments"_s;
    if (key == u"card")
        return u"credit_card"_s;
    if (key == u"upi")
        return u"qr_code"_s;
    return u"payments"_s;
}

QStringList fixedMethods()
{
    // This list is used when the payment methods provider has no data, and the constructor matches
    // the initial method against it.
    return {u"Cash"_s, u"Card"_s, u"UPI"_s};
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 11px; font-weight: 700; letter-spacing: 1px; color: palette(mid);"_s);
    return label;
}

// A label and a value on one line.
QWidget *summaryRow(const QString &label, QLabel **labelOut, QLabel **valueOut, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *l = new QLabel(label, row);
    l->setObjectName(name + u"Label"_s);
    auto *v = new QLabel(row);
    v->setObjectName(name + u"Value"_s);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(l);
    layout->addStretch(1);
    layout->addWidget(v);
    if (labelOut)
        *labelOut = l;
    *valueOut = v;
    return row;
}

// The payment page's messages, shown while the page is there, and what follows a stored sale.
class PaymentPageSaleHost : public SaleHost
{
public:
    // The page is held through a QPointer, so messages are dropped once the page has been
    // destroyed.
    PaymentPageSaleHost(QWidget *page, std::function<bool()> onStored) : m_page(page), m_onStored(std::move(onStored))
    {
    }
    // The page prints only when a printer is connected; it never asks.
    QCoro::Task<bool> confirmSaveWithoutPrinter() override { co_return false; }
    void showMessage(const QString &text, SaleMessageKind kind) override
    {
        // Success messages use the success colour, and every other kind uses the danger colour.
        if (m_page)
            showAppSnackBar(text, kind == SaleMessageKind::success ? MessageColors::success : MessageColors::danger,
                            kMessageTime);
    }
    // Whatever onStored returns is passed back to completeSale. On this page that value is whether
    // the receipt should be printed.
    bool saleStored(const BillWithItems &) override { return m_onStored(); }

private:
    QPointer<QWidget> m_page;
    std::function<bool()> m_onStored;
};
} // namespace

CheckoutScreen::CheckoutScreen(ProviderContainer &container, double totalAmount, std::function<void()> onComplete,
                               std::optional<QString> initialPaymentMethod, QWidget *parent)
    : QWidget(parent), m_container(container), m_totalAmount(totalAmount), m_onComplete(std::move(onComplete)),
      m_initialPaymentMethod(std::move(initialPaymentMethod))
{
    // Strong focus lets the page itself hold the keyboard, so showEvent can focus it and typed
    // digits reach the tender.
    setObjectName(u"checkoutScreen"_s);
    setAccessibleName(u"Checkout"_s);
    setFocusPolicy(Qt::StrongFocus);
    // The starting method is matched against the fixed list, not the shop's list. If the result is
    // a method the shop does not show, the rematch scheduled by render replaces it later.
    m_selectedPaymentMethod = matchPaymentMethodToList(fixedMethods(), m_initialPaymentMethod);
    // A non-cash method starts with the whole total tendered, so a Card sale of 42.5 starts at
    // "42.50" with no change due. Cash keeps the default "0".
    if (!isCashPaymentMode(m_selectedPaymentMethod))
        m_tendered = twoDecimals(m_totalAmount);
    buildUi();
    // This has to follow buildUi, which creates the name and phone fields. It copies in the
    // customer already chosen on the register.
    applyCustomerToFields(container.read(selectedBillingCustomerProvider)->state());

    auto rerender = [this] { render(); };
    watchNotifier(container, billingControllerProvider, this, rerender);
    watchNotifier(container, themeModeProvider, this, rerender);
    watchNotifier(container, currencyProvider, this, rerender);
    watchNotifier(container, paymentMethodsProvider, this, rerender);
    watchNotifier(container, shopProfileProvider, this, rerender);
    watchNotifier(container, appLanguageProvider, this, rerender);
    watchNotifier(container, customerModuleVisibleProvider, this, rerender);
    // One render after all widgets and watchers exist fills every label, builds the first method
    // tiles and styles them.
    render();
    // The filter is application-wide, so keys sent to any child of the page are seen even when a
    // button has focus. closePage removes it.
    qApp->installEventFilter(this);
}

CheckoutScreen::~CheckoutScreen() = default;

QCoro::Task<bool> CheckoutScreen::open(ProviderContainer &container, QWidget *from, double totalAmount,
                                       std::optional<QString> initialPaymentMethod, std::function<void()> onComplete)
{
    AppRouter *router = AppRouter::of(from);
    // Without a router above from, no page is created and the result is false.
    if (!router)
        co_return false;
    // The page is made without a parent and handed to the router, which pushes it and holds it.
    auto *page = new CheckoutScreen(container, totalAmount, std::move(onComplete), std::move(initialPaymentMethod));
    const QVariant result = co_await router->pushPageForResult(page, u"/checkout"_s);
    // An invalid result converts to false through toBool, so only an explicit true counts as a
    // completed sale.
    co_return result.toBool();
}

double CheckoutScreen::tenderedValue() const
{
    bool ok = false;
    const double v = m_tendered.toDouble(&ok);
    // Text that fails to parse counts as zero, so the change and shortfall checks still get a
    // number.
    return ok ? v : 0.0;
}

double CheckoutScreen::changeValue() const
{
    // The result is negative when the tender is short: 20 tendered against 25 gives -5. render
    // clamps the shown change at zero, and completeTransaction blocks a short cash sale.
    return tenderedValue() - m_totalAmount;
}

QStringList CheckoutScreen::shownPaymentMethods() const
{
    const auto &methods = m_container.read(paymentMethodsProvider)->state();
    // The shop's configured list is used once it has data, and the fixed three before that.
    // withRegionalPaymentMethods then adjusts the list for the shop's country.
    const QStringList list = methods.hasData() ? paymentMethodsForChoice(methods) : fixedMethods();
    return withRegionalPaymentMethods(list, m_container.read(shopProfileProvider)->state().country);
}

QString CheckoutScreen::money(double amount) const
{
    return m_container.read(currencyProvider)->state() + twoDecimals(amount);
}

void CheckoutScreen::buildUi()
{
    // buildUi creates every widget exactly once. render later changes only texts, visibility and
    // styles, apart from the method tiles, which it rebuilds when the list changes.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header.
    auto *header = new QFrame(this);
    header->setObjectName(u"checkoutHeader"_s);
    header->setFrameShape(QFrame::StyledPanel);
    auto *headerRow = new QHBoxLayout(header);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(u"Checkout - TXN-NEW"_s, header);
    title->setObjectName(u"checkoutTitle"_s);
    title->setStyleSheet(u"font-size: 18px; font-weight: 700;"_s);
    auto *subtitle = new QLabel(u"Register #04 · Staff: Admin"_s, header);
    subtitle->setObjectName(u"checkoutSubtitle"_s);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    auto *close = new QPushButton(u"✕"_s, header);
    close->setObjectName(u"checkoutCloseButton"_s);
    close->setToolTip(u"Close"_s);
    close->setAccessibleName(u"Close"_s);
    close->setStyleSheet(
        u"QPushButton { color: white; background: #E53E3E; border-radius: 6px; padding: 6px 12px; }"_s);
    // The close button ends the page without a sale, so the router's result is false.
    connect(close, &QPushButton::clicked, this, [this] { closePage(false); });
    headerRow->addWidget(close);
    root->addWidget(header);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(16, 12, 16, 12);
    columns->setSpacing(20);
    root->addLayout(columns, 1);

    // Left column: the summary with the total due on top and "Complete Transaction" at the foot
    // stay in view at any window height; payment details, bill information and the switches scroll
    // between them.
    auto *left = new QWidget(this);
    left->setObjectName(u"checkoutSummaryColumn"_s);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QWidget(left);
    summary->setObjectName(u"checkoutSummary"_s);
    auto *l = new QVBoxLayout(summary);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(heading(u"TRANSACTION SUMMARY"_s, summary));
    l->addWidget(summaryRow(u"Subtotal"_s, nullptr, &m_subtotal, u"subtotal"_s, summary));
    l->addWidget(summaryRow(u"Tax"_s, &m_taxLabel, &m_tax, u"tax"_s, summary));
    m_discountRow = summaryRow(u"Discount"_s, nullptr, &m_discount, u"discount"_s, summary);
    l->addWidget(m_discountRow);
    m_itemsRow = summaryRow(u"Items"_s, &m_itemsLabel, &m_items, u"items"_s, summary);
    l->addWidget(m_itemsRow);
    auto *divider = new QFrame(summary);
    divider->setFrameShape(QFrame::HLine);
    l->addWidget(divider);
    auto *dueRow = summaryRow(u"TOTAL DUE"_s, nullptr, &m_totalDue, u"totalDue"_s, summary);
    m_totalDue->setStyleSheet(u"font-size: 24px; font-weight: 700; color: palette(highlight);"_s);
    l->addWidget(dueRow);
    leftColumn->addWidget(summary);

    // Only the middle part scrolls. With horizontal scrolling turned off and the content
    // resizable, the content follows the column's width.
    auto *leftScroll = new QScrollArea(left);
    leftScroll->setObjectName(u"checkoutSummaryPanel"_s);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *middle = new QWidget(leftScroll);
    auto *m = new QVBoxLayout(middle);
    m->setContentsMargins(0, 4, 0, 4);

    auto *details = new QFrame(middle);
    details->setObjectName(u"paymentDetails"_s);
    details->setStyleSheet(u"#paymentDetails { background: rgba(26, 34, 127, 0.06); border-radius: 8px; }"_s);
    auto *d = new QVBoxLayout(details);
    d->addWidget(heading(u"PAYMENT DETAILS"_s, details));
    d->addWidget(summaryRow(u"AMOUNT TENDERED"_s, nullptr, &m_tenderedLabel, u"amountTendered"_s, details));
    d->addWidget(summaryRow(u"CHANGE TO RETURN"_s, nullptr, &m_change, u"changeToReturn"_s, details));
    m_change->setStyleSheet(u"color: #38A169; font-weight: 700;"_s);
    m->addWidget(details);

    m_billInfo = new QWidget(middle);
    m_billInfo->setObjectName(u"billInformation"_s);
    auto *b = new QVBoxLayout(m_billInfo);
    b->setContentsMargins(0, 0, 0, 0);
    b->addWidget(heading(u"BILL INFORMATION"_s, m_billInfo));
    m_customerSelector = new BillingCheckoutCustomerSelector(
        m_container, [this](const std::optional<Customer> &c) { applyCustomerToFields(c); }, m_billInfo);
    b->addWidget(m_customerSelector);
    m_nameField = new QLineEdit(m_billInfo);
    m_nameField->setObjectName(u"customerNameField"_s);
    m_nameField->setPlaceholderText(u"Customer name (optional)"_s);
    m_nameField->setAccessibleName(u"Customer name (optional)"_s);
    m_phoneField = new QLineEdit(m_billInfo);
    m_phoneField->setObjectName(u"customerPhoneField"_s);
    m_phoneField->setPlaceholderText(u"Customer phone (optional)"_s);
    m_phoneField->setAccessibleName(u"Customer phone (optional)"_s);
    m_phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    b->addWidget(m_nameField);
    b->addWidget(m_phoneField);
    m->addWidget(m_billInfo);

    m_printSwitch = new QCheckBox(u"Print Receipt"_s, middle);
    m_printSwitch->setObjectName(u"printReceiptSwitch"_s);
    m_printSwitch->setChecked(m_printReceipt);
    // Each switch only mirrors its state into a flag. The print flag is read inside the stored
    // callback once the sale has been saved.
    connect(m_printSwitch, &QCheckBox::toggled, this, [this](bool on) { m_printReceipt = on; });
    m_emailSwitch = new QCheckBox(u"Email Receipt"_s, middle);
    m_emailSwitch->setObjectName(u"emailReceiptSwitch"_s);
    m_emailSwitch->setChecked(m_emailReceipt);
    connect(m_emailSwitch, &QCheckBox::toggled, this, [this](bool on) { m_emailReceipt = on; });
    for (QCheckBox *sw : {m_printSwitch, m_emailSwitch}) {
        sw->setStyleSheet(u"QCheckBox { border: 1px solid palette(mid); border-radius: 8px; padding: 8px; }"_s);
        m->addWidget(sw);
    }
    m->addStretch(1);
    leftScroll->setWidget(middle);
    leftColumn->addWidget(leftScroll, 1);

    m_completeButton = new QPushButton(u"✔  Complete Transaction"_s, left);
    m_completeButton->setObjectName(u"completeTransactionButton"_s);
    m_completeButton->setAccessibleName(u"Complete Transaction"_s);
    m_completeButton->setMinimumHeight(44);
    m_completeButton->setStyleSheet(
        u"QPushButton { background: palette(highlight); color: palette(highlighted-text); border-radius: 8px; font-weight: 700; }"_s
        u" QPushButton:disabled { background: palette(mid); }"_s);
    // The click discards the returned task. The coroutine runs until its first suspension, and the
    // page's own flags guard against re-entry.
    connect(m_completeButton, &QPushButton::clicked, this, [this] { completeTransaction(); });
    leftColumn->addWidget(m_completeButton);
    // The stretch factors 35 and 65 split the width between the two columns.
    columns->addWidget(left, 35);

    // Right column: methods, UPI panel, keypad with quick cash, clear.
    auto *right = new QWidget(this);
    right->setObjectName(u"checkoutPaymentPanel"_s);
    auto *r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(heading(u"SELECT PAYMENT METHOD"_s, right));
    r->addWidget(new QLabel(u"Configured in Settings ? Payment Settings"_s, right));
    // The box starts empty. rebuildMethodTiles fills the grid during the first render.
    m_methodBox = new QWidget(right);
    m_methodBox->setObjectName(u"paymentMethodTiles"_s);
    m_methodGrid = new QGridLayout(m_methodBox);
    m_methodGrid->setContentsMargins(0, 0, 0, 0);
    m_methodGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    r->addWidget(m_methodBox);

    m_upiPanel = new QFrame(right);
    m_upiPanel->setObjectName(u"upiPanel"_s);
    m_upiPanel->setFrameShape(QFrame::StyledPanel);
    auto *u = new QVBoxLayout(m_upiPanel);
    m_upiTitle = new QLabel(m_upiPanel);
    m_upiTitle->setObjectName(u"upiPanelTitle"_s);
    m_upiTitle->setStyleSheet(u"font-weight: 700;"_s);
    m_upiId = new QLabel(m_upiPanel);
    m_upiId->setObjectName(u"upiIdText"_s);
    m_upiId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_upiId->setStyleSheet(u"font-size: 20px; font-weight: 700;"_s);
    m_upiHint = new QLabel(m_upiPanel);
    m_upiHint->setObjectName(u"upiHint"_s);
    m_upiHint->setWordWrap(true);
    u->addWidget(m_upiTitle);
    u->addWidget(m_upiId);
    u->addWidget(m_upiHint);
    r->addWidget(m_upiPanel);

    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(20);
    auto *keypad = new QGridLayout;
    const QStringList keys = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"."_s, u"0"_s};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto *button = new QPushButton(key, right);
        button->setObjectName(key == u"." ? u"keypad_dot"_s : u"keypad_"_s + key);
        button->setAccessibleName(key == u"." ? u"Decimal point"_s : key);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setMinimumHeight(40);
        button->setStyleSheet(u"font-size: 20px;"_s);
        connect(button, &QPushButton::clicked, this, [this, key] { onKeypadTap(key); });
        // Index i goes to row i/3 and column i%3, so 1 to 9 fill rows 0 to 2, "." lands at (3,0)
        // and "0" at (3,1). That leaves (3,2) for backspace.
        keypad->addWidget(button, i / 3, i % 3);
    }
    auto *backspace = new QPushButton(u"⌫"_s, right);
    backspace->setObjectName(u"keypad_backspace"_s);
    backspace->setToolTip(u"Backspace"_s);
    backspace->setAccessibleName(u"Backspace"_s);
    backspace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    backspace->setStyleSheet(u"QPushButton { color: #E53E3E; background: #FDECEC; font-size: 20px; }"_s);
    connect(backspace, &QPushButton::clicked, this, &CheckoutScreen::onBackspace);
    keypad->addWidget(backspace, 3, 2);
    padRow->addLayout(keypad, 1);

    auto *quick = new QVBoxLayout;
    auto *quickBox = new QWidget(right);
    quickBox->setFixedWidth(120);
    quickBox->setLayout(quick);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->addWidget(heading(u"QUICK CASH"_s, quickBox));
    // The text depends on the total, so render sets it.
    m_exactButton = new QPushButton(quickBox);
    m_exactButton->setObjectName(u"quickCashExact"_s);
    m_exactButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_exactButton, &QPushButton::clicked, this, &CheckoutScreen::onExactCash);
    quick->addWidget(m_exactButton, 1);
    for (int amount : {10, 20, 50, 100}) {
        auto *button = new QPushButton(quickBox);
        button->setObjectName(u"quickCash%1"_s.arg(amount));
        // The amount is stored on the button so render can label it as the currency symbol
        // followed by the number, for example the symbol then 20.
        button->setProperty("amount", amount);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QPushButton::clicked, this, [this, amount] { onQuickCash(amount); });
        quick->addWidget(button, 1);
        m_quickCashButtons.append(button);
    }
    padRow->addWidget(quickBox);
    r->addLayout(padRow, 1);

    auto *clear = new QPushButton(u"Clear Entry"_s, right);
    clear->setObjectName(u"clearEntryButton"_s);
    clear->setMinimumHeight(40);
    connect(clear, &QPushButton::clicked, this, &CheckoutScreen::onClear);
    r->addWidget(clear);
    columns->addWidget(right, 65);
}

void CheckoutScreen::render()
{
    // While a sale completes the bill empties under the page, which then closes: nothing to show.
    if (m_closed || m_completing)
        return;
    // The page reads the providers' current state on every render, so any watched change is shown
    // at once.
    const BillingState &bill = m_container.read(billingControllerProvider)->state();
    const ShopProfile &shop = m_container.read(shopProfileProvider)->state();
    const bool customersShown = m_container.read(customerModuleVisibleProvider)->state();

    m_subtotal->setText(money(bill.subtotal()));
    m_taxLabel->setText(shop.pricesIncludeTax ? u"Tax (included)"_s : u"Tax"_s);
    m_tax->setText(money(bill.taxAmount()));
    // The bill-level discount is what lies between the summed lines and the total due.
    m_discountRow->setVisible(bill.discount != 0.0);
    m_discount->setText(u"−"_s + money(bill.discount));
    const QString countLabel = shop.receiptItemCountLabel.trimmed();
    m_itemsLabel->setText(countLabel.isEmpty() ? u"Items"_s : countLabel);
    m_items->setText(QString::number(bill.totalQuantity()));
    m_itemsRow->setVisible(!bill.items.isEmpty());
    m_totalDue->setText(money(m_totalAmount));
    m_tenderedLabel->setText(money(tenderedValue()));
    // The change is clamped for display only: anything not above zero shows the symbol followed by
    // 0.00.
    m_change->setText(changeValue() > 0 ? money(changeValue())
                                        : m_container.read(currencyProvider)->state() + u"0.00"_s);

    // The section shows when either the customer picker or the editable fields apply. Each part is
    // then hidden or shown separately.
    m_billInfo->setVisible(customersShown || shop.allowBillModification);
    m_customerSelector->setVisible(customersShown);
    m_nameField->setVisible(shop.allowBillModification);
    m_phoneField->setVisible(shop.allowBillModification);

    const QStringList methods = shownPaymentMethods();
    // Tiles are rebuilt only when the list changes. Routine renders therefore keep the existing
    // buttons and their focus.
    if (methods != m_tileMethods)
        rebuildMethodTiles(methods);
    const bool dark = m_container.read(themeModeProvider)->state();
    // The theme is compared with the look recorded by styleMethodTiles, so style sheets are
    // reapplied only after a theme change or a rebuild.
    if (m_tileLookDark != dark)
        styleMethodTiles(dark);
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>()) {
        // The match is an exact string comparison. The chosen tile gets a white check mark, and
        // the others get their method icon in the theme's primary colour.
        const bool chosen = tile->property("method").toString() == m_selectedPaymentMethod;
        tile->setChecked(chosen);
        tile->setIcon(AppIcons::icon(chosen ? u"check_circle"_s : methodIcon(tile->property("method").toString()),
                                     chosen ? Qt::white : AppTheme::colors(dark).primary));
    }

    // The panel needs both an Indian region and UPI as the method. Any other combination hides it.
    const bool upi = isIndianRegion(shop.country) && isUpiPaymentMode(m_selectedPaymentMethod);
    m_upiPanel->setVisible(upi);
    if (upi) {
        m_upiTitle->setText(AppStrings::t(m_container.read(appLanguageProvider)->state(), u"upi_payment"_s));
        const QString id = shop.upiId.trimmed();
        // With a blank shop UPI ID, the ID label is hidden and the hint asks for one to be added
        // instead.
        m_upiId->setVisible(!id.isEmpty());
        m_upiId->setText(id);
        m_upiHint->setText(id.isEmpty() ? u"Add your UPI ID in Shop Profile (India) to show it here."_s
                                        : u"Customer pays via PhonePe, GPay, Paytm, or any UPI app to this ID."_s);
    }

    const QString symbol = m_container.read(currencyProvider)->state();
    // The exact button always shows the full total, whatever the current tender is.
    m_exactButton->setText(u"Exact\n"_s + twoDecimals(m_totalAmount));
    m_exactButton->setAccessibleName(u"Exact "_s + twoDecimals(m_totalAmount));
    for (QPushButton *button : m_quickCashButtons) {
        button->setText(symbol + QString::number(button->property("amount").toInt()));
        button->setAccessibleName(button->text());
    }
    // This runs last, after the tiles match the current method list.
    scheduleRematchIfNeeded(methods);
}

void CheckoutScreen::rebuildMethodTiles(const QStringList &methods)
{
    // The old tiles are deleted at once, so the findChildren calls below and in render find only
    // the new ones.
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>())
        delete tile;
    m_tileMethods = methods;
    // Four tiles fit per row, so the sixth method, at index 5, lands at row 1, column 1.
    constexpr int perRow = 4;
    for (int i = 0; i < methods.size(); ++i) {
        const QString method = methods.at(i);
        auto *tile = new QPushButton(method, m_methodBox);
        tile->setObjectName(u"paymentMethod_"_s + method.trimmed());
        tile->setAccessibleName(method);
        tile->setProperty("method", method);
        tile->setCheckable(true);
        // A fixed size keeps the grid regular however long the method names are.
        tile->setFixedSize(118, 44);
        tile->setIconSize(QSize(18, 18));
        tile->setToolTip(method);
        connect(tile, &QPushButton::clicked, this, [this, method] { selectPaymentMethod(method); });
        m_methodGrid->addWidget(tile, i / perRow, i % perRow);
    }
    // Forgetting the recorded look forces styleMethodTiles during this same render, because the
    // new tiles have no style sheet yet.
    m_tileLookDark.reset();
    // Tiles are created after the left column: put them back in reading order, before the keypad.
    QWidget *previous = m_completeButton;
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        setTabOrder(previous, tile);
        previous = tile;
    }
    // The chain continues from the last tile into keypad "1", when that button exists.
    if (auto *first = findChild<QPushButton *>(u"keypad_1"_s))
        setTabOrder(previous, first);
}

void CheckoutScreen::styleMethodTiles(bool dark)
{
    // Recording the look lets render skip restyling until the theme changes.
    m_tileLookDark = dark;
    const AppColors c = AppTheme::colors(dark);
    // The chosen tile is filled in the accent with a check mark; the others are outlined on the
    // page, so the choice reads at a glance in either look. The focus ring stays its own colour.
    const QString sheet =
        u"QPushButton { background: transparent; color: %1; border: 2px solid %2; border-radius: 8px;"
        " font-size: 15px; font-weight: 600; padding: 4px 8px; }"
        " QPushButton:hover { background: %3; }"
        " QPushButton:checked { background: %4; color: white; border: 2px solid %4; font-weight: 800; }"
        " QPushButton:focus { border: 3px solid %5; }"_s.arg(c.primary.name(), c.primary.name(),
                                                             AppTheme::primaryTint(dark).name(QColor::HexArgb),
                                                             c.tertiary.name(), c.onSurface.name());
    for (QPushButton *tile : m_methodBox->findChildren<QPushButton *>())
        tile->setStyleSheet(sheet);
}

void CheckoutScreen::scheduleRematchIfNeeded(const QStringList &methods)
{
    // Nothing is scheduled when the list is empty, when the selection is already listed, or when a
    // rematch is already pending. That last check stops repeated renders from stacking timers.
    if (methods.isEmpty() || methods.contains(m_selectedPaymentMethod) || m_rematchScheduled)
        return;
    m_rematchScheduled = true;
    // The zero-delay timer runs after the current render returns, so the render inside
    // selectPaymentMethod does not nest within it.
    QTimer::singleShot(0, this, [this] {
        m_rematchScheduled = false;
        const QStringList now = shownPaymentMethods();
        // The list is read again because it may have changed between scheduling and running.
        if (now.isEmpty() || now.contains(m_selectedPaymentMethod))
            return;
        // matchPaymentMethodToList picks the replacement from the current list, based on the
        // method the page was opened with.
        selectPaymentMethod(matchPaymentMethodToList(now, m_initialPaymentMethod));
    });
}

void CheckoutScreen::selectPaymentMethod(const QString &method)
{
    // Any selection resets the tender, even picking the same method again: cash goes to "0", and
    // any other method to the full total.
    m_selectedPaymentMethod = method;
    m_tendered = isCashPaymentMode(method) ? u"0"_s : twoDecimals(m_totalAmount);
    render();
}

void CheckoutScreen::setTendered(QString text)
{
    // Every tender edit re-renders, so the tendered and change labels always follow the text.
    m_tendered = std::move(text);
    render();
}

void CheckoutScreen::onKeypadTap(const QString &key)
{
    // A leading "0" is replaced by a digit, so "0" then "5" gives "5", while "0" then "." gives
    // "0.". A second point is ignored, so "12.5" stays "12.5". Digits after the point are not
    // capped.
    if (m_tendered == u"0" && key != u".")
        setTendered(key);
    else if (key == u"." && m_tendered.contains(u'.'))
        return;
    else
        setTendered(m_tendered + key);
}

void CheckoutScreen::onBackspace()
{
    // One character goes back to "0", so "7" becomes "0". Longer text loses its last character, so
    // "12.5" becomes "12.".
    setTendered(m_tendered.size() <= 1 ? u"0"_s : m_tendered.chopped(1));
}

void CheckoutScreen::onClear()
{
    setTendered(u"0"_s);
}

void CheckoutScreen::onQuickCash(double amount)
{
    // Quick cash replaces the tender instead of adding to it, so tapping 20 twice still gives
    // "20.00".
    setTendered(twoDecimals(amount));
}

void CheckoutScreen::onExactCash()
{
    setTendered(twoDecimals(m_totalAmount));
}

void CheckoutScreen::applyCustomerToFields(const std::optional<Customer> &customer)
{
    // No customer empties both fields and discards anything typed.
    m_nameField->setText(customer ? customer->name : QString());
    m_phoneField->setText(customer ? customer->phone : QString());
}

QCoro::Task<> CheckoutScreen::completeTransaction()
{
    // This guard stops a second submission, for example Enter pressed while a click is still
    // saving.
    if (m_completing || m_closed)
        co_return;
    // Only cash is checked for a shortfall. Card, UPI and other methods go through whatever the
    // tender says.
    if (isCashPaymentMode(m_selectedPaymentMethod) && tenderedValue() < m_totalAmount) {
        showAppSnackBar(u"Amount tendered is less than total amount!"_s, MessageColors::danger, kMessageTime);
        co_return;
    }
    // Both guards are set before the await, so render and any new call do nothing while the sale
    // runs. The disabled button shows the wait.
    m_completing = true;
    m_completeButton->setEnabled(false);
    // The page may be destroyed during the await, since closePage lets the router pop it, so later
    // code checks this pointer.
    QPointer<CheckoutScreen> self = this;
    ProviderContainer &c = m_container;
    SaleRequest request;
    request.paymentMethod = m_selectedPaymentMethod;
    // Typed name and phone are sent only when the shop allows bill changes. Trimmed blank values
    // leave the request fields unset.
    if (c.read(shopProfileProvider)->state().allowBillModification) {
        const QString name = m_nameField->text().trimmed();
        const QString phone = m_phoneField->text().trimmed();
        if (!name.isEmpty())
            request.typedName = name;
        if (!phone.isEmpty())
            request.typedPhone = phone;
    }
    // The receipt is printed after the page has closed; its failure goes to the log only (the
    // printer's status shows the job's fate).
    const std::function<void()> onComplete = m_onComplete;
    auto stored = [self, onComplete] {
        // The print switch is read while the page may still exist. With the page gone, onComplete
        // still runs, but the result is false and nothing is printed.
        const bool wantPrint = self && self->m_printReceipt;
        if (onComplete)
            onComplete();
        if (!self)
            return false;
        showAppSnackBar(u"Transaction Completed Successfully!"_s, MessageColors::success, kMessageTime);
        // The page closes as a completed sale, so the router's result is true.
        self->closePage(true);
        return wantPrint;
    };
    const auto host = std::make_shared<PaymentPageSaleHost>(this, stored);
    const SaleServices services = SaleServices::fromContainer(c);
    const SalePolicy policy = SalePolicy::checkoutPage();
    // completeSale calls the host's saleStored once the sale is saved. The closing and printing
    // happen inside that call.
    const SaleOutcome outcome = co_await completeSale(services, policy, host, request);
    // After a stored sale, the page has already closed itself. A destroyed page cannot be touched
    // at all. Either way nothing is reset.
    if (!self || outcome == SaleOutcome::stored)
        co_return;
    // A failed or declined sale unlocks the page so the cashier can change the tender and try
    // again.
    m_completing = false;
    m_completeButton->setEnabled(true);
    render();
}

void CheckoutScreen::closePage(bool completed)
{
    // Escape, the close button and a stored sale can each reach here, but only the first call does
    // anything.
    if (m_closed)
        return;
    m_closed = true;
    // The filter is removed before the page leaves, so no more keys reach it.
    qApp->removeEventFilter(this);
    emit closed(completed);
    if (auto *router = AppRouter::of(this))
        router->closePage(this, completed);
}

void CheckoutScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page opens with the focus on itself, so typed digits go to the tender at once.
    QTimer::singleShot(0, this, [this] {
        // The page may be hidden or closed before the deferred call runs, so both cases are
        // checked first.
        if (isVisible() && !m_closed)
            setFocus(Qt::OtherFocusReason);
    });
}

bool CheckoutScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses pass this check, and only while the page is visible and open. Everything
    // else goes on unchanged.
    if (event->type() != QEvent::KeyPress || m_closed || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    // Keys sent to widgets outside this page, such as other windows, are left alone.
    if (!target || (target != this && !isAncestorOf(target)))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Escape closes without a sale, even from the name and phone fields.
    if (key->key() == Qt::Key_Escape) {
        closePage(false);
        return true;
    }
    // The two customer fields take typed text; everywhere else digits are the tender.
    if (target == m_nameField || target == m_phoneField)
        return QWidget::eventFilter(watched, event);
    // Combinations with Ctrl, Alt or Meta pass through, so shortcuts keep working.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QWidget::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Auto-repeat is ignored, so holding Enter submits once, but the key is still consumed.
        if (!key->isAutoRepeat())
            completeTransaction();
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        onBackspace();
        return true;
    }
    const QString text = key->text();
    // Only single characters that are digits or a point become tender, including those from the
    // numeric keypad. Any other key goes on to its target.
    if (text.size() == 1 && ((text.at(0) >= u'0' && text.at(0) <= u'9') || text == u".")) {
        onKeypadTap(text);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
