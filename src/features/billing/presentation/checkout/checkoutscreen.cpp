/*
 * Runs the checkout page. It builds a left column with totals, bill info, receipt switches and the
 * complete button, and a right column with CheckoutPaymentPanel. It renders again whenever the
 * bill, theme, currency, payment methods, shop profile, language or customer module change. The
 * tender is kept as text in m_tendered, edited by the panel's signals or by keys caught by an
 * app-wide event filter, and read as a number for the change and the cash check.
 * completeTransaction hands the sale to completeSale with a SaleHost bound to the page; a stored
 * sale runs onComplete and closes the page with true, any other outcome re-enables the button.
 */
#include "features/billing/presentation/checkout/checkoutscreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/l10n/appstrings.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/saveinflight.h"
#include "core/widgets/viewjob.h"
#include "core/providers/live.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/domain/paymentmode.h"
#include "features/billing/presentation/checkout/checkoutmethodchoice.h"
#include "features/billing/presentation/checkout/checkoutpaymentpanel.h"
#include "features/billing/presentation/checkout/checkoutsections.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr std::chrono::seconds kMessageTime(4);

// The payment page's messages, shown while the page is there, and what follows a stored sale.
class PaymentPageSaleHost : public SaleHost
{
public:
    // The page is held through a QPointer, so a message arriving after the page is gone is
    // dropped.
    PaymentPageSaleHost(QWidget *page, std::function<bool()> wantsReceipt, std::function<void()> onStored)
        : m_page(page), m_wantsReceipt(std::move(wantsReceipt)), m_onStored(std::move(onStored))
    {
    }
    // The page prints only when a printer is connected; it never asks.
    QCoro::Task<bool> confirmSaveWithoutPrinter() override { co_return false; }
    void showMessage(const QString &text, SaleMessageKind kind) override
    {
        // Success uses the success colour; every other kind uses danger.
        if (m_page)
            showAppSnackBar(text, kind == SaleMessageKind::success ? MessageColors::success : MessageColors::danger,
                            kMessageTime);
    }
    // The receipt decision is read when the sale asks for it, so toggling the print switch up to
    // that moment still counts.
    bool wantsReceiptFor(const BillWithItems &) override { return m_wantsReceipt(); }
    void saleStored() override { m_onStored(); }

private:
    QPointer<QWidget> m_page;
    std::function<bool()> m_wantsReceipt;
    std::function<void()> m_onStored;
};
} // namespace

CheckoutScreen::CheckoutScreen(CheckoutScreenDeps deps, double totalAmount, std::function<void()> onComplete,
                               std::optional<QString> initialPaymentMethod, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_totalAmount(totalAmount), m_onComplete(std::move(onComplete))
{
    setObjectName(u"checkoutScreen"_s);
    setAccessibleName(u"Checkout"_s);
    setFocusPolicy(Qt::StrongFocus);
    // The method choice is made before the rest because the starting tender depends on the first
    // chosen method.
    m_methods =
        new CheckoutMethodChoice(m_deps.paymentMethods, m_deps.shopProfile, std::move(initialPaymentMethod), this);
    connect(m_methods, &CheckoutMethodChoice::chosen, this, &CheckoutScreen::onPaymentMethodChosen);
    // A non-cash method starts with the tender at the full total; cash keeps m_tendered's starting
    // value.
    if (!isCashPaymentMode(m_methods->selectedPaymentMethod()))
        m_tendered = paymentAmountText(m_totalAmount);
    buildUi();
    // This must come after buildUi, which creates m_billInfo.
    applyCustomerToFields(m_deps.customer.selected->state());

    auto rerender = [this] { render(); };
    m_deps.bill.onChange(this, rerender);
    for (Notifier *holder : std::initializer_list<Notifier *>{
             m_deps.theme.get(), m_deps.currency.get(), m_deps.paymentMethods.get(), m_deps.shopProfile.get(),
             m_deps.language.get(), m_deps.customer.customerModule.get()})
        connect(holder, &Notifier::changed, this, rerender);
    render();
    // The filter is app-wide so typed digits reach the tender whichever child holds focus;
    // closePage removes it.
    qApp->installEventFilter(this);
}

CheckoutScreen::~CheckoutScreen() = default;

QCoro::Task<bool> CheckoutScreen::open(CheckoutScreenDeps deps, QWidget *from, double totalAmount,
                                       std::optional<QString> initialPaymentMethod, std::function<void()> onComplete)
{
    // Without a router no page opens, and the result is false.
    AppRouter *router = AppRouter::of(from);
    if (!router)
        co_return false;
    auto *page =
        new CheckoutScreen(std::move(deps), totalAmount, std::move(onComplete), std::move(initialPaymentMethod));
    // This waits until the page closes. closePage passes `completed` to the router, and a missing
    // result converts to false.
    const QVariant result = co_await router->pushPageForResult(page, u"/checkout"_s);
    co_return result.toBool();
}

double CheckoutScreen::tenderedValue() const
{
    bool ok = false;
    // Text that does not parse counts as zero; "12.5" gives 12.5.
    const double v = m_tendered.toDouble(&ok);
    return ok ? v : 0.0;
}

double CheckoutScreen::changeValue() const
{
    // The change is negative when the tender falls short: 40 tendered against 52.5 gives -12.5.
    return tenderedValue() - m_totalAmount;
}

QString CheckoutScreen::selectedPaymentMethod() const
{
    return m_methods->selectedPaymentMethod();
}

QStringList CheckoutScreen::shownPaymentMethods() const
{
    return m_methods->shownPaymentMethods();
}

void CheckoutScreen::buildUi()
{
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
    close->setStyleSheet(u"QPushButton { color: %1; background: %2; border-radius: 6px; padding: 6px 12px; }"_s.arg(
        ThemeColors::onFill.name(), MessageColors::danger.name()));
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
    // The totals sit above the scroll area, so the total due stays in view; their details go
    // inside the scroll.
    m_totals = new CheckoutTotals(left);
    leftColumn->addWidget(m_totals);

    auto *leftScroll = new QScrollArea(left);
    leftScroll->setObjectName(u"checkoutSummaryPanel"_s);
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *middle = new QWidget(leftScroll);
    auto *m = new QVBoxLayout(middle);
    m->setContentsMargins(0, 4, 0, 4);

    m->addWidget(m_totals->buildDetails(middle));

    m_billInfo = new CheckoutBillInfo(m_deps.customer, middle);
    m->addWidget(m_billInfo);

    m_printSwitch = new QCheckBox(u"Print Receipt"_s, middle);
    m_printSwitch->setObjectName(u"printReceiptSwitch"_s);
    m_printSwitch->setChecked(m_printReceipt);
    connect(m_printSwitch, &QCheckBox::toggled, this, [this](bool on) { m_printReceipt = on; });
    m_emailSwitch = new QCheckBox(u"Email Receipt"_s, middle);
    m_emailSwitch->setObjectName(u"emailReceiptSwitch"_s);
    m_emailSwitch->setChecked(m_emailReceipt);
    connect(m_emailSwitch, &QCheckBox::toggled, this, [this](bool on) { m_emailReceipt = on; });
    // Both switches get the same bordered card style and stack in the scrolling middle.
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
        u"QPushButton { background: palette(highlight); color: %1; border-radius: 8px; font-weight: 700; }"
        u" QPushButton:disabled { background: palette(mid); }"_s.arg(ThemeColors::onFill.name()));
    // The returned task is discarded; the coroutine runs on its own until it first suspends.
    connect(m_completeButton, &QPushButton::clicked, this, [this] { completeTransaction(); });
    leftColumn->addWidget(m_completeButton);
    // Stretch 35 here against 65 for the payment panel splits the page's width.
    columns->addWidget(left, 35);

    // Right column: methods, UPI panel, keypad with quick cash, clear.
    m_payment = new CheckoutPaymentPanel(this);
    // Tile taps go through the method choice, which emits chosen back to onPaymentMethodChosen.
    connect(m_payment, &CheckoutPaymentPanel::methodChosen, this, &CheckoutScreen::selectPaymentMethod);
    connect(m_payment, &CheckoutPaymentPanel::keyTapped, this, &CheckoutScreen::onKeypadTap);
    connect(m_payment, &CheckoutPaymentPanel::backspaceTapped, this, &CheckoutScreen::onBackspace);
    connect(m_payment, &CheckoutPaymentPanel::clearTapped, this, &CheckoutScreen::onClear);
    connect(m_payment, &CheckoutPaymentPanel::exactTapped, this, &CheckoutScreen::onExactCash);
    connect(m_payment, &CheckoutPaymentPanel::quickCashTapped, this, &CheckoutScreen::onQuickCash);
    columns->addWidget(m_payment, 65);
}

void CheckoutScreen::render()
{
    // While a sale completes the bill empties under the page, which then closes: nothing to show.
    if (m_closed || m_completing)
        return;
    // The controller is fetched from the deps on every render rather than kept.
    const std::shared_ptr<BillingController> controller = m_deps.bill();
    const BillingState &bill = controller->state();
    const ShopProfile &shop = m_deps.shopProfile->state();
    const bool customersShown = m_deps.customer.customerModule->state();

    const QString symbol = m_deps.currency->state();
    m_totals->showBill(bill, shop, symbol, m_totalAmount, tenderedValue(), changeValue());
    m_billInfo->showFor(customersShown, shop.allowBillModification);

    const QStringList methods = m_methods->shownPaymentMethods();
    const QString selected = m_methods->selectedPaymentMethod();
    const bool dark = m_deps.theme->state();
    // Passing the complete button puts the method tiles right after it in tab order.
    m_payment->showMethods(methods, selected, dark, m_completeButton);
    // The UPI panel appears only for an Indian-region shop with a UPI method chosen.
    const bool upi = isIndianRegion(shop.country) && isUpiPaymentMode(selected);
    std::optional<QString> upiTitle;
    if (upi)
        upiTitle = AppStrings::t(m_deps.language->state(), u"upi_payment"_s);
    m_payment->showUpi(upiTitle, shop.upiId);
    m_payment->showCash(symbol, m_totalAmount);
    // Runs after drawing. If the list no longer holds the choice, the next turn emits chosen,
    // which resets the tender and renders again.
    m_methods->scheduleRematchIfNeeded(methods);
}

void CheckoutScreen::selectPaymentMethod(const QString &method)
{
    m_methods->selectPaymentMethod(method);
}

void CheckoutScreen::onPaymentMethodChosen(const QString &method)
{
    // Any method change resets the tender: cash starts at "0", other methods at the full total.
    m_tendered = isCashPaymentMode(method) ? u"0"_s : paymentAmountText(m_totalAmount);
    render();
}

void CheckoutScreen::setTendered(QString text)
{
    m_tendered = std::move(text);
    render();
}

void CheckoutScreen::onKeypadTap(const QString &key)
{
    // A lone "0" is replaced by a digit: "0" then "7" gives "7", "0" then "." gives "0.", and a
    // second dot is ignored.
    if (m_tendered == u"0" && key != u".")
        setTendered(key);
    else if (key == u"." && m_tendered.contains(u'.'))
        return;
    else
        setTendered(m_tendered + key);
}

void CheckoutScreen::onBackspace()
{
    // One character or less falls back to "0": "7" gives "0", and "12.5" gives "12.".
    setTendered(m_tendered.size() <= 1 ? u"0"_s : m_tendered.chopped(1));
}

void CheckoutScreen::onClear()
{
    setTendered(u"0"_s);
}

void CheckoutScreen::onQuickCash(double amount)
{
    setTendered(paymentAmountText(amount));
}

void CheckoutScreen::onExactCash()
{
    setTendered(paymentAmountText(m_totalAmount));
}

void CheckoutScreen::applyCustomerToFields(const std::optional<Customer> &customer)
{
    m_billInfo->applyCustomer(customer);
}

QCoro::Task<> CheckoutScreen::completeTransaction()
{
    if (m_completing || m_closed)
        co_return;
    // Only cash needs the tender to cover the total; other methods skip this check.
    if (isCashPaymentMode(selectedPaymentMethod()) && !tenderCoversTotal(tenderedValue(), m_totalAmount)) {
        showAppSnackBar(u"Amount tendered is less than total amount!"_s, MessageColors::danger, kMessageTime);
        co_return;
    }
    // m_completing blocks a second completion and stops render while the bill empties.
    m_completing = true;
    m_completeButton->setEnabled(false);
    // A sale the cashier saw closed unpaid is never stored: ✕ and Escape wait until it answers.
    const SaveInFlight inFlight(this, {findChild<QPushButton *>(u"checkoutCloseButton"_s)});
    // The sale suspends this coroutine, and the page can be destroyed meanwhile.
    QPointer<CheckoutScreen> self = this;
    SaleRequest request;
    request.paymentMethod = selectedPaymentMethod();
    // Typed name and phone go with the sale only when the shop allows bill modification.
    if (m_deps.shopProfile->state().allowBillModification) {
        request.typedName = m_billInfo->typedName();
        request.typedPhone = m_billInfo->typedPhone();
    }
    // The receipt is printed after the page has closed; its failure goes to the log only (the
    // printer's status shows the job's fate).
    const std::function<void()> onComplete = m_onComplete;
    auto wantsReceipt = [self] { return self && self->m_printReceipt; };
    // onComplete runs even when the page is already gone; the message and the close need the page.
    auto stored = [self, onComplete] {
        if (onComplete)
            onComplete();
        if (!self)
            return;
        showAppSnackBar(u"Transaction Completed Successfully!"_s, MessageColors::success, kMessageTime);
        self->closePage(true);
    };
    const auto host = std::make_shared<PaymentPageSaleHost>(this, wantsReceipt, stored);
    const SaleServices services = m_deps.sale();
    const SalePolicy policy = SalePolicy::checkoutPage();
    auto selling = completeSale(services, policy, host, request);
    // A stored sale leaves m_completing set because the page is closing. Any other outcome
    // re-enables the button and redraws.
    auto answered = answerView(this, std::move(selling), [this](SaleOutcome outcome) {
        if (outcome == SaleOutcome::stored)
            return;
        m_completing = false;
        m_completeButton->setEnabled(true);
        render();
    });
    co_await std::move(answered);
}

void CheckoutScreen::closePage(bool completed)
{
    // A second call does nothing. Setting m_closed also stops render and the key filter.
    if (m_closed)
        return;
    m_closed = true;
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
        // Checked again because the page may have closed or hidden before this turn.
        if (isVisible() && !m_closed)
            setFocus(Qt::OtherFocusReason);
    });
}

bool CheckoutScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled, and only while the page is open and visible.
    if (event->type() != QEvent::KeyPress || m_closed || !isVisible())
        return QWidget::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    // Keys aimed at widgets outside this page pass through untouched.
    if (!target || (target != this && !isAncestorOf(target)))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        closePage(false);
        return true;
    }
    // The two customer fields take typed text; everywhere else digits are the tender.
    if (m_billInfo->isTypedField(target))
        return QWidget::eventFilter(watched, event);
    // Shortcuts with Ctrl, Alt or Meta pass through.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QWidget::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // An auto-repeated Enter is swallowed without starting another sale.
        if (!key->isAutoRepeat())
            completeTransaction();
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        onBackspace();
        return true;
    }
    const QString text = key->text();
    // Only a single digit or dot character becomes a keypad tap: typing 5 acts like tapping
    // keypad_5.
    if (text.size() == 1 && ((text.at(0) >= u'0' && text.at(0) <= u'9') || text == u".")) {
        onKeypadTap(text);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
