/*
 * Tests the checkout payment page against a RegisterWorld: keypad and quick-cash editing of the
 * tender, the choice of payment method including UPI, the bill information fields, completing and
 * refusing a sale, receipt printing, and how the chosen tile is drawn. Some tests build
 * CheckoutScreen directly and call its slots. Others open it the way the register does through
 * OpenPage, type into the focused widget, and wait until the router has no page above the shell.
 * Outcomes are read from the stored bills and lines, stock, preference counters, messages and logs
 * the world records.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "appliedlook.h"
#include "core/database/appdatabase.h"
#include "core/look/apptheme.h"
#include "core/state/thememode.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/printing/domain/connectedprinter.h"
#include "fakeblecentral.h"
#include "inkcontrast.h"
#include "registerworld.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Opens the payment page the way the register does and waits for its first frame.
struct OpenPage
{
    // The completion callback counts each completed sale into completions, so tests can tell a
    // sale from a refusal.
    OpenPage(RegisterWorld &w, std::optional<QString> initial = std::nullopt)
        : task(CheckoutScreen::open(checkoutScreenDeps(w.container()), w.entry, w.bill->state().total(), initial,
                                    [this] { ++completions; }))
    {
        // Two event passes let the page be pushed and take its first frame before the router is
        // asked for it.
        processEvents();
        processEvents();
        page = qobject_cast<CheckoutScreen *>(w.router->currentPage());
    }
    QString text(const QString &name) const { return page->findChild<QLabel *>(name)->text(); }
    // Keys go to whatever widget holds focus, as they would for a keyboard-only user.
    void keys(const QString &typed) const { QTest::keyClicks(QApplication::focusWidget(), typed); }
    void key(Qt::Key k) const { QTest::keyClick(QApplication::focusWidget(), k); }

    QCoro::Task<bool> task;
    int completions = 0;
    // A guarded pointer, so it reads as null once the page has been deleted.
    QPointer<CheckoutScreen> page;
};

bool finished(const RegisterWorld &w)
{
    // True once the page has closed; false if polling gives up first.
    return pollUntil([&] { return w.router->pagesAboveShell() == 0; });
}

// The colour most of the widget is painted in, as drawn over the page.
QColor fillOf(QWidget *widget, const QColor &page)
{
    // Renders the widget off screen onto the page colour, so translucent parts blend as they would
    // on the page.
    QImage drawn(widget->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(page);
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QHash<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ++counts[drawn.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor(most);
}

// Strips the rupee sign and the U+2212 minus sign, so "−₹30.00" reads as 30. The caller supplies
// the sign.
double money(const QString &shown)
{
    QString digits = shown;
    digits.remove(u"₹"_s).remove(u"−"_s);
    return digits.toDouble();
}
} // namespace

TEST(CheckoutScreenTests, KeypadEditsTheTenderExactly)
{
    struct Case
    {
        QStringList taps; // "<" is Backspace, "C" is Clear Entry, "Q10" quick cash 10
        QString expected;
    };
    // Traced: a second dot is ignored (5.5); backspacing the only digit gives "0"; leading zeros
    // drop (007 → 7); a digit after quick cash appends to its text (10.00 then 5 → 10.005); quick
    // cash replaces what was typed (9 then 100 → 100.00).
    const Case cases[] = {
        {{u"5"_s, u"."_s, u"5"_s, u"."_s}, u"5.5"_s},
        {{u"5"_s, u"."_s, u"5"_s, u"<"_s}, u"5."_s},
        {{u"5"_s, u"."_s, u"<"_s, u"<"_s}, u"0"_s},
        {{u"<"_s}, u"0"_s},
        {{u"0"_s, u"."_s}, u"0."_s},
        {{u"0"_s, u"0"_s, u"7"_s}, u"7"_s},
        {{u"Q10"_s, u"5"_s}, u"10.005"_s},
        {{u"1"_s, u"2"_s, u"C"_s}, u"0"_s},
        {{u"9"_s, u"Q100"_s}, u"100.00"_s},
    };
    RegisterWorld w;
    w.add(u"IND001"_s);
    for (const Case &c : cases) {
        // A fresh page per case, so taps never carry over between cases.
        CheckoutScreen page(checkoutScreenDeps(w.container()), 63.0);
        for (const QString &t : c.taps) {
            if (t == u"<")
                page.onBackspace();
            else if (t == u"C")
                page.findChild<QPushButton *>(u"clearEntryButton"_s)->click();
            else if (t.startsWith(u'Q'))
                page.findChild<QPushButton *>(u"quickCash"_s + t.mid(1))->click();
            else
                page.findChild<QPushButton *>(t == u"." ? u"keypad_dot"_s : u"keypad_"_s + t)->click();
        }
        EXPECT_EQ(page.tenderedText(), c.expected) << c.taps.join(u' ').toStdString();
    }
}

TEST(CheckoutScreenTests, OpeningMethodTenderAndChange)
{
    struct Case
    {
        std::optional<QString> initial;
        QString method;
        QString tendered;
    };
    // Cash opens at "0". Card and UPI open with the total already tendered, to two decimals.
    const Case cases[] = {
        {std::nullopt, u"Cash"_s, u"0"_s},
        {u"card"_s, u"Card"_s, u"315.00"_s},
        {u"upi"_s, u"UPI"_s, u"315.00"_s},
    };
    RegisterWorld w;
    w.add(u"IND001"_s, 2);
    w.add(u"IND006"_s);
    for (const Case &c : cases) {
        CheckoutScreen page(checkoutScreenDeps(w.container()), 315.0, {}, c.initial);
        EXPECT_EQ(page.selectedPaymentMethod(), c.method);
        EXPECT_EQ(page.tenderedText(), c.tendered);
        EXPECT_EQ(page.findChild<QLabel *>(u"changeToReturnValue"_s)->text(), u"₹0.00"_s);
    }
    CheckoutScreen page(checkoutScreenDeps(w.container()), 315.0);
    page.findChild<QPushButton *>(u"paymentMethod_Card"_s)->click();
    EXPECT_EQ(page.tenderedText(), u"315.00"_s);
    // Going back to cash resets the tender to "0".
    page.findChild<QPushButton *>(u"paymentMethod_Cash"_s)->click();
    EXPECT_EQ(page.tenderedText(), u"0"_s);
    page.findChild<QPushButton *>(u"quickCash100"_s)->click();
    page.findChild<QPushButton *>(u"quickCash100"_s)->click();
    page.onKeypadTap(u"0"_s);
    // Exact replaces whatever the quick-cash and keypad taps built up.
    page.findChild<QPushButton *>(u"quickCashExact"_s)->click();
    EXPECT_EQ(page.tenderedText(), u"315.00"_s);
    page.onClear();
    for (const QString &k : {u"1"_s, u"0"_s, u"0"_s, u"0"_s})
        page.onKeypadTap(k);
    EXPECT_EQ(page.findChild<QLabel *>(u"amountTenderedValue"_s)->text(), u"₹1000.00"_s);
    // 1000 tendered against 315 due leaves 685 in change. The items value counts units: 2 + 1 = 3.
    EXPECT_EQ(page.findChild<QLabel *>(u"changeToReturnValue"_s)->text(), u"₹685.00"_s);
    EXPECT_EQ(page.findChild<QLabel *>(u"totalDueValue"_s)->text(), u"₹315.00"_s);
    EXPECT_EQ(page.findChild<QLabel *>(u"itemsValue"_s)->text(), u"3"_s);
}

TEST(CheckoutScreenTests, RematchesAfterTheFirstFrameWhenTheShopSpellsMethodsDifferently)
{
    struct Case
    {
        QStringList shopList;
        std::optional<QString> initial;
        QString method;
        QString tendered;
    };
    // Case 1: lowercase "cash" still counts as cash, so the tender starts at 0. Case 2: "card"
    // matches the shop's "card " and keeps its spelling. Case 3: with no cash method, the first
    // method, Wallet, is chosen and the total is prefilled.
    const Case cases[] = {
        {{u"cash"_s, u"Card"_s, u"UPI"_s}, std::nullopt, u"cash"_s, u"0"_s},
        {{u"Wallet"_s, u"card "_s}, u"card"_s, u"card "_s, u"50.00"_s},
        {{u"Wallet"_s, u"Cheque"_s}, std::nullopt, u"Wallet"_s, u"50.00"_s},
    };
    for (const Case &c : cases) {
        RegisterWorld w({{PaymentMethodKeys::paymentMethods, c.shopList}, {ShopProfileKeys::country, u"Germany"_s}});
        CheckoutScreen page(checkoutScreenDeps(w.container()), 50.0, {}, c.initial);
        // The match is redone after the first frame, so the event loop must run before checking.
        processEvents();
        EXPECT_EQ(page.selectedPaymentMethod(), c.method) << c.shopList.join(u',').toStdString();
        EXPECT_EQ(page.tenderedText(), c.tendered);
        // Tile names use the trimmed spelling, so "card " looks for "paymentMethod_card".
        EXPECT_TRUE(page.findChild<QPushButton *>(u"paymentMethod_"_s + c.method.trimmed())->isChecked());
    }
}

TEST(CheckoutScreenTests, UpiTileAndPanelForIndiaOnly)
{
    {
        RegisterWorld w({{PaymentMethodKeys::paymentMethods, QStringList{u"Cash"_s, u"Card"_s}},
                         {ShopProfileKeys::country, u"India"_s}});
        CheckoutScreen page(checkoutScreenDeps(w.container()), 80.0);
        page.show();
        // For India the UPI tile is added even though the shop's list omits it.
        EXPECT_EQ(page.shownPaymentMethods(), (QStringList{u"Cash"_s, u"Card"_s, u"UPI"_s}));
        auto *panel = page.findChild<QWidget *>(u"upiPanel"_s);
        EXPECT_FALSE(panel->isVisible());
        page.findChild<QPushButton *>(u"paymentMethod_UPI"_s)->click();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(page.findChild<QLabel *>(u"upiPanelTitle"_s)->text(), u"UPI Payment"_s);
        EXPECT_EQ(page.findChild<QLabel *>(u"upiHint"_s)->text(),
                  u"Add your UPI ID in Shop Profile (India) to show it here."_s);
        auto shop = w.container().read(shopProfileProvider);
        ShopProfile withId = shop->state();
        withId.upiId = u"shop@okbank"_s;
        // The hint and ID label follow the shop profile while the page is open.
        shop->setState(withId);
        EXPECT_EQ(page.findChild<QLabel *>(u"upiIdText"_s)->text(), u"shop@okbank"_s);
        EXPECT_EQ(page.findChild<QLabel *>(u"upiHint"_s)->text(),
                  u"Customer pays via PhonePe, GPay, Paytm, or any UPI app to this ID."_s);
    }
    // Outside India, UPI can still be chosen as the opening method, but its panel stays hidden.
    RegisterWorld w({{ShopProfileKeys::country, u"Germany"_s}});
    CheckoutScreen page(checkoutScreenDeps(w.container()), 80.0, {}, u"upi"_s);
    page.show();
    EXPECT_EQ(page.selectedPaymentMethod(), u"UPI"_s);
    EXPECT_FALSE(page.findChild<QWidget *>(u"upiPanel"_s)->isVisible());
}

TEST(CheckoutScreenTests, BillInformationFollowsModuleAndModification)
{
    struct Case
    {
        bool customers;
        bool modification;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        RegisterWorld w(
            {{CustomerModuleKeys::enabled, c.customers}, {ShopProfileKeys::allowBillModification, c.modification}});
        CheckoutScreen page(checkoutScreenDeps(w.container()), 10.0);
        page.show();
        // The section shows if either feature is on. The selector follows the customer module and
        // the name field follows bill modification.
        EXPECT_EQ(page.findChild<QWidget *>(u"billInformation"_s)->isVisible(), c.customers || c.modification);
        EXPECT_EQ(page.findChild<QWidget *>(u"checkoutCustomerSelector"_s)->isVisible(), c.customers);
        EXPECT_EQ(page.findChild<QLineEdit *>(u"customerNameField"_s)->isVisible(), c.modification);
    }
}

TEST(CheckoutScreenTests, FollowsTheOpenBillRebuiltOverAReplacedDatabase)
{
    RegisterWorld w;
    const Item tea = w.item(u"IND001"_s);
    w.bill->addItem(tea);
    CheckoutScreen page(checkoutScreenDeps(w.container()), 63.0);
    EXPECT_EQ(page.findChild<QLabel *>(u"itemsValue"_s)->text(), u"1"_s);
    // As a restore does: the database closes and is dropped, and the open bill with it.
    {
        // Scoped so this reference is released before the database is invalidated.
        auto db = w.container().read(appDatabaseProvider);
        await(db->close());
    }
    w.container().invalidate(appDatabaseProvider);
    processEvents();
    const std::shared_ptr<BillingController> rebuilt = w.container().read(billingControllerProvider);
    // Invalidating the database rebuilds the controller. The page must follow the new one and show
    // its 3 units.
    ASSERT_NE(rebuilt, w.bill);
    rebuilt->addItemUnits(tea, 3);
    EXPECT_EQ(page.findChild<QLabel *>(u"itemsValue"_s)->text(), u"3"_s);
}

TEST(CheckoutScreenTests, KeyboardOnlySaleFromTheSampleCatalogue)
{
    RegisterWorld w;
    w.add(u"IND001"_s, 2);
    w.add(u"IND006"_s);
    OpenPage open(w);
    ASSERT_TRUE(open.page);
    EXPECT_EQ(QApplication::focusWidget(), open.page.data());

    open.key(Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.message(), u"Amount tendered is less than total amount!"_s);
    EXPECT_TRUE(w.bills().isEmpty());
    // A refused sale uses no bill number: the counter preference is never written.
    EXPECT_FALSE(w.plugins().preferences.contains(u"bill_number_counter"_s));

    open.keys(u"315"_s);
    EXPECT_EQ(open.page->tenderedText(), u"315"_s);
    open.key(Qt::Key_Return);
    open.key(Qt::Key_Return);
    ASSERT_TRUE(finished(w));
    EXPECT_TRUE(await(std::move(open.task)));
    EXPECT_EQ(open.completions, 1);

    const QList<Bill> bills = w.bills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills[0].totalAmount, 315.0);
    // The sale totals 315: IND001 2 × 63 = 126 plus IND006 189, with 15 of tax.
    EXPECT_DOUBLE_EQ(bills[0].taxAmount, 15.0);
    EXPECT_EQ(bills[0].paymentMode, u"Cash"_s);
    EXPECT_EQ(bills[0].billNumber, 1);
    const QList<BillItem> lines = w.billLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].quantity, 2);
    EXPECT_DOUBLE_EQ(lines[0].total, 126.0);
    EXPECT_EQ(lines[1].quantity, 1);
    EXPECT_DOUBLE_EQ(lines[1].total, 189.0);
    // Each item's stock falls by the quantity sold.
    EXPECT_EQ(w.stockOf(u"IND001"_s), 98);
    EXPECT_EQ(w.stockOf(u"IND006"_s), 49);
    EXPECT_TRUE(w.bill->state().items.isEmpty());
    EXPECT_EQ(w.message(), u"Transaction Completed Successfully!"_s);
    // Back on the register, ready for the next code.
    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == w.entry; }));
}

// The cash tender is checked at the paise the page shows: "Exact" completes a bill of any total,
// and a tender a paisa below the shown total is refused.
TEST(CheckoutScreenTests, ExactCompletesAnyTotalAndAPaisaShortIsRefused)
{
    RegisterWorld w;
    // Totals with more than two decimals, and halfway values such as 2.675 and 1.005 that binary
    // doubles cannot hold exactly.
    const double totals[] = {100, 101.4, 101.39, 101.394, 101.3936, 2.675, 1.005, 0.0001, 99999.9999};
    for (const double total : totals) {
        SCOPED_TRACE(QString::number(total, 'g', 12).toStdString());
        // The page total is passed explicitly; the single line only keeps the bill non-empty.
        w.bill->clearCart();
        w.add(u"IND001"_s);
        const qsizetype stored = w.bills().size();
        CheckoutScreen page(checkoutScreenDeps(w.container()), total);
        page.findChild<QPushButton *>(u"quickCashExact"_s)->click();
        const QString exact = page.tenderedText();
        EXPECT_EQ(page.findChild<QPushButton *>(u"quickCashExact"_s)->accessibleName(), u"Exact "_s + exact);
        // Paise are taken from the shown exact text, not from the total, so the check matches what
        // the cashier sees. Example: 101.394 shows "101.39", which is 10139 paise, so "101.38" is
        // typed and refused.
        const qint64 paise = qRound64(exact.toDouble() * 100);
        // A total of 0.0001 shows "0.00", which is 0 paise, so there is no shorter tender to try
        // and only the exact sale runs.
        if (paise > 0) {
            page.onClear();
            // Every character of the two-decimal amount, including the dot, is tapped on the
            // keypad.
            for (const QChar c : QString::number((paise - 1) / 100.0, 'f', 2))
                page.onKeypadTap(QString(c));
            await(page.completeTransaction());
            EXPECT_TRUE(pollUntil([&] { return w.message() == u"Amount tendered is less than total amount!"_s; }));
            EXPECT_EQ(w.bills().size(), stored);
            // Restores the exact tender before the sale that must succeed.
            page.onExactCash();
        }
        await(page.completeTransaction());
        EXPECT_EQ(w.bills().size(), stored + 1);
        EXPECT_TRUE(pollUntil([&] { return w.message() == u"Transaction Completed Successfully!"_s; }));
    }
}

// 90.53 with 12 % on top is 101.3936: the page offers "Exact 101.39" and the sale goes through.
TEST(CheckoutScreenTests, ExactTenderOfABillBeyondThePaise)
{
    RegisterWorld w;
    const Item ghee = w.addItem(u"Ghee"_s, 90.53, {.category = w.addCategory(u"Pantry"_s), .tax = 12, .stock = 5});
    ASSERT_TRUE(w.bill->addItem(ghee));
    // 90.53 × 1.12 = 101.3936.
    ASSERT_DOUBLE_EQ(w.bill->state().total(), 90.53 + 90.53 * 0.12);
    OpenPage open(w);
    ASSERT_TRUE(open.page);
    auto *exact = open.page->findChild<QPushButton *>(u"quickCashExact"_s);
    EXPECT_EQ(exact->text(), u"Exact\n101.39"_s);
    exact->click();
    open.key(Qt::Key_Return);
    ASSERT_TRUE(finished(w));
    EXPECT_TRUE(await(std::move(open.task)));
    ASSERT_EQ(w.bills().size(), 1);
    // The stored total keeps the full 101.3936; only the tender was rounded to paise.
    EXPECT_NEAR(w.bills()[0].totalAmount, 101.3936, 1e-9);
}

TEST(CheckoutScreenTests, EscLeavesTheBillUntouchedAndCardSkipsTheTenderCheck)
{
    RegisterWorld w;
    w.add(u"IND001"_s, 2);
    {
        OpenPage open(w);
        open.keys(u"5"_s);
        open.key(Qt::Key_Escape);
        ASSERT_TRUE(finished(w));
        EXPECT_FALSE(await(std::move(open.task)));
        EXPECT_EQ(w.bill->state().totalQuantity(), 2);
        EXPECT_TRUE(w.bills().isEmpty());
    }
    OpenPage open(w, u"card"_s);
    // The keypad's Enter completes just as Return does.
    open.key(Qt::Key_Enter);
    ASSERT_TRUE(finished(w));
    ASSERT_EQ(w.bills().size(), 1);
    EXPECT_EQ(w.bills()[0].paymentMode, u"Card"_s);
}

TEST(CheckoutScreenTests, RefusalsKeepThePageOpen)
{
    RegisterWorld w;
    // A total below zero: the engine refuses and nothing is stored.
    w.add(u"IND001"_s);
    // A discount of 500 on a 63 bill makes the total negative.
    w.bill->setDiscount(500);
    {
        OpenPage open(w, u"card"_s);
        open.key(Qt::Key_Return);
        ASSERT_TRUE(pollUntil([&] { return w.message().startsWith(u"Error: "_s); }));
        EXPECT_EQ(w.message(), u"Error: "_s + BillingController::negativeTotalMessage());
        EXPECT_EQ(w.router->pagesAboveShell(), 1);
        // The button stays enabled after a refusal, so the sale can be retried.
        EXPECT_TRUE(open.page->findChild<QPushButton *>(u"completeTransactionButton"_s)->isEnabled());
        EXPECT_TRUE(w.bills().isEmpty());
        open.key(Qt::Key_Escape);
        ASSERT_TRUE(finished(w));
    }
    // The bill emptied under the page: the engine saves nothing.
    w.bill->clearCart();
    OpenPage open(w, u"card"_s);
    open.key(Qt::Key_Return);
    // With the bill emptied under the page, nothing is stored and the completion callback never
    // runs.
    ASSERT_TRUE(pollUntil([&] { return w.message() == u"Checkout failed to save."_s; }));
    EXPECT_EQ(w.router->pagesAboveShell(), 1);
    EXPECT_EQ(open.completions, 0);
}

TEST(CheckoutScreenTests, ReceiptOnlyWithTheSwitchOnAndAPrinterConnected)
{
    struct Case
    {
        bool printSwitch;
        bool connected;
        bool printerFails;
        bool printed;
    };
    // Only the first case prints. A switched-off receipt or a missing printer skip printing, and a
    // failing printer is logged, but every case still stores the sale and reports success.
    const Case cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, false, false},
        {true, true, true, false},
    };
    for (const Case &c : cases) {
        RegisterWorld w;
        w.setPrinterConnected(c.connected);
        w.receipts->fail = c.printerFails;
        w.add(u"IND006"_s);
        OpenPage open(w, u"card"_s);
        if (!c.printSwitch)
            open.page->findChild<QCheckBox *>(u"printReceiptSwitch"_s)->click();
        open.key(Qt::Key_Return);
        ASSERT_TRUE(finished(w));
        processEvents();
        EXPECT_EQ(w.receipts->printed.size(), c.printed ? 1u : 0u);
        EXPECT_EQ(w.logged(u"Print failed during checkout"_s), c.printerFails);
        EXPECT_EQ(w.message(), u"Transaction Completed Successfully!"_s);
        EXPECT_EQ(w.bills().size(), 1);
    }
}

TEST(CheckoutScreenTests, TypedCustomerCountsOnlyWhenModificationIsAllowed)
{
    for (const bool allowed : {true, false}) {
        RegisterWorld w({{ShopProfileKeys::allowBillModification, allowed}});
        w.add(u"IND006"_s);
        OpenPage open(w, u"card"_s);
        open.page->findChild<QLineEdit *>(u"customerNameField"_s)->setText(u"  Asha "_s);
        open.page->findChild<QLineEdit *>(u"customerPhoneField"_s)->setText(u"98450 12345"_s);
        open.page->findChild<QPushButton *>(u"completeTransactionButton"_s)->click();
        ASSERT_TRUE(finished(w));
        const Bill saved = w.bills().at(0);
        // When allowed, the name is trimmed ("  Asha " → "Asha"). When not, neither typed field
        // reaches the bill.
        EXPECT_EQ(saved.customerName, allowed ? std::optional(u"Asha"_s) : std::nullopt);
        EXPECT_EQ(saved.customerPhone, allowed ? std::optional(u"98450 12345"_s) : std::nullopt);
    }
}

// Subtotal + tax − the bill discount is the total due, on screen; the stored bill is unchanged.
TEST(CheckoutScreenTests, SummaryShowsTheBillDiscountOnItsOwnRow)
{
    RegisterWorld w;
    w.add(u"IND001"_s, 2);
    w.add(u"IND006"_s);
    {
        OpenPage open(w);
        EXPECT_FALSE(open.page->findChild<QWidget *>(u"discountValue"_s)->isVisible());
        open.key(Qt::Key_Escape);
        ASSERT_TRUE(finished(w));
    }
    // 30 of the 300 subtotal. Due is 300 + 15 − 30 = 285.
    w.bill->setDiscount(30); // 10 % of the bill
    OpenPage open(w, u"card"_s);
    EXPECT_EQ(open.text(u"subtotalValue"_s), u"₹300.00"_s);
    EXPECT_EQ(open.text(u"taxValue"_s), u"₹15.00"_s);
    EXPECT_TRUE(open.page->findChild<QWidget *>(u"discountValue"_s)->isVisible());
    EXPECT_EQ(open.text(u"discountLabel"_s), u"Discount"_s);
    EXPECT_EQ(open.text(u"discountValue"_s), u"−₹30.00"_s);
    EXPECT_EQ(open.text(u"totalDueValue"_s), u"₹285.00"_s);
    // The rows shown must add up to the total due.
    EXPECT_DOUBLE_EQ(money(open.text(u"subtotalValue"_s)) + money(open.text(u"taxValue"_s)) -
                         money(open.text(u"discountValue"_s)),
                     money(open.text(u"totalDueValue"_s)));
    open.key(Qt::Key_Return);
    ASSERT_TRUE(finished(w));
    const Bill saved = w.bills().at(0);
    EXPECT_DOUBLE_EQ(saved.totalAmount, 285.0);
    EXPECT_DOUBLE_EQ(saved.taxAmount, 15.0);
    EXPECT_DOUBLE_EQ(saved.discountAmount, 30.0);
}

// The chosen method's tile is filled in a colour of its own, whatever the look.
TEST(CheckoutScreenTests, ChosenMethodStandsOutInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        AppliedLook look(dark);
        RegisterWorld w({{ThemeModeKeys::isDarkMode.name, dark}});
        await(w.container().read(themeModeProvider)->whenLoaded());
        w.add(u"IND001"_s);
        OpenPage open(w, u"card"_s);
        // Tiles are rendered over the look's background, as they sit on the page.
        const QColor page = AppTheme::colors(dark).background;
        auto *card = open.page->findChild<QPushButton *>(u"paymentMethod_Card"_s);
        ASSERT_TRUE(card->isChecked());
        const QColor chosen = fillOf(card, page);
        for (const QString &other : {u"Cash"_s, u"UPI"_s}) {
            const QColor fill = fillOf(open.page->findChild<QPushButton *>(u"paymentMethod_"_s + other), page);
            // The chosen tile must differ from each unchosen one by a contrast ratio of at least
            // 2.
            EXPECT_GE(contrastRatio(chosen, fill), 2.0)
                << other.toStdString() << " " << chosen.name().toStdString() << " vs " << fill.name().toStdString();
        }
        open.key(Qt::Key_Escape);
        ASSERT_TRUE(finished(w));
    }
}

// The page prints after it closed; a Bluetooth printer that has dropped fails that receipt but is
// left connected as it was (quick pay disconnects it instead).
TEST(CheckoutScreenTests, AFailedReceiptLeavesTheBluetoothPrinterConnected)
{
    RegisterWorld w;
    // A real printing receipt printer over the connected printer, so the receipt goes through the
    // Bluetooth path.
    w.container().overrideWith(receiptPrinterProvider,
                               std::static_pointer_cast<ReceiptPrinter>(std::make_shared<PrintingReceiptPrinter>(
                                   w.container().read(connectedPrinterProvider))));
    FakeBleCentral ble(&w.TestEnv::messenger());
    ble.connected = false; // the system no longer reports the link
    auto status = w.container().read(printerStatusProvider);
    // The status records a Bluetooth link even though the fake central reports none.
    status->connectBluetooth(ble.device, u"Thermal58"_s);
    w.add(u"IND006"_s);
    OpenPage open(w, u"card"_s);
    open.key(Qt::Key_Return);
    ASSERT_TRUE(finished(w));
    ASSERT_TRUE(pollUntil([&] { return w.logged(u"Print failed during checkout"_s); }));
    EXPECT_TRUE(w.logged(u"Printer is offline. Please reconnect your Bluetooth printer."_s));
    processEvents();
    EXPECT_EQ(w.bills().size(), 1);
    // After the failed receipt, the status still shows the same Bluetooth device connected.
    EXPECT_TRUE(status->state().isConnected);
    EXPECT_EQ(status->state().type, PrinterConnectionType::bluetooth);
    EXPECT_EQ(status->state().device, ble.device);
    // No bytes reached the fake device.
    EXPECT_TRUE(ble.received.isEmpty());
}
