#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QListView>
#include <QMap>
#include <QTableView>
#include <QWindow>

#include <map>
#include <string>

#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/cart/cartlines.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/billing/presentation/register/scannerview.h"
#include "features/quotations/data/quotationrepository.h"
#include "scanningshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A row of a list, clicked as a finger or a mouse would.
void tap(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    processEvents();
}

// The bill's lines as the layout shows them: the cart's list, or the scan table.
QAbstractItemView *shownBillLines(const ScanningShop &w, const QString &layout)
{
    if (layout == u"scanner"_s)
        return w.find<QTableView>(u"scanTable"_s);
    return w.find<QListView>(u"cartLines"_s);
}

// The quick-pay method's drop-down the register shows now, or null.
QComboBox *shownQuickPayMethods(const ScanningShop &w)
{
    QComboBox *methods = nullptr;
    for (auto *box : w.window->findChildren<QComboBox *>(u"quickPayMethod"_s))
        if (box->isVisible())
            methods = box;
    return methods;
}

QModelIndex rowNamed(ItemGrid *grid, const QString &name)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->itemAt(row).name == name)
            return grid->model()->index(row);
    return {};
}

} // namespace

TEST(RegisterKeys, F9AndF12ByQuickCheckoutModeAndLayout)
{
    const struct
    {
        QString layout;
        QString quickMode;
        Qt::Key key;
        QString expectedMethod; // empty: quick pay's question instead of the checkout page
    } cases[] = {
        {u"dashboard"_s, u"askPayment"_s, Qt::Key_F9, u"Cash"_s},
        {u"dashboard"_s, u"directCard"_s, Qt::Key_F9, u"Card"_s},
        {u"quickEntry"_s, u"directUpi"_s, Qt::Key_F9, u"UPI"_s},
        {u"quickEntry"_s, u"directCash"_s, Qt::Key_F9, u"Cash"_s},
        {u"scanner"_s, u"directCard"_s, Qt::Key_F9, QString()},
        {u"scanner"_s, u"directCard"_s, Qt::Key_F12, u"Cash"_s},
        {u"dashboard"_s, u"directCard"_s, Qt::Key_F12, u"Cash"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.layout + u" "_s + c.quickMode).toStdString());
        ScreenWorld w({{u"billing_mode"_s, c.layout}, {u"quick_checkout_mode"_s, c.quickMode}});
        ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == c.layout; }));
        // Nothing on an empty bill.
        w.key(c.key);
        processEvents();
        EXPECT_FALSE(checkoutPage(w));
        EXPECT_FALSE(w.dialog(u"printerNotConnectedDialog"_s));

        w.add(u"IND001"_s);
        w.screen()->setFocus();
        w.key(c.key);
        if (c.expectedMethod.isEmpty()) {
            ASSERT_TRUE(w.waitDialog(u"printerNotConnectedDialog"_s));
            // Covered by the question: the keys do nothing more.
            w.key(Qt::Key_F9);
            w.key(Qt::Key_F12);
            EXPECT_FALSE(checkoutPage(w));
            QTest::keyClick(w.dialog(u"printerNotConnectedDialog"_s), Qt::Key_Escape);
            EXPECT_TRUE(pollUntil([&] { return !w.dialog(u"printerNotConnectedDialog"_s); }));
            EXPECT_TRUE(w.bills().isEmpty());
            continue;
        }
        ASSERT_TRUE(pollUntil([&] { return checkoutPage(w) != nullptr; }));
        EXPECT_EQ(checkoutPage(w)->selectedPaymentMethod(), c.expectedMethod);
        EXPECT_DOUBLE_EQ(checkoutPage(w)->totalAmount(), 63.0);
        // The register is covered: its keys open nothing more.
        w.key(Qt::Key_F9);
        EXPECT_EQ(w.window->findChildren<CheckoutScreen *>().size(), 1);
        w.router->pop();
        EXPECT_TRUE(pollUntil([&] { return !checkoutPage(w); }));
    }
}

TEST(RegisterKeys, PrintLastAndDrawerOnlyInTheScannerLayout)
{
    for (const QString &layout : {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s}) {
        ScreenWorld w({{u"billing_mode"_s, layout}});
        ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == layout; }));
        const bool scanner = layout == u"scanner"_s;
        w.key(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(pollUntil([&] { return w.message() == u"No bills to print yet."_s; }, std::chrono::milliseconds(500)),
                  scanner);
        w.messenger->hideCurrentSnackBar();
        w.key(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(
            pollUntil([&] { return w.message() == u"No printer connected. Connect a printer to open the drawer."_s; },
                      std::chrono::milliseconds(500)),
            scanner);
        // Exact modifiers only.
        w.messenger->hideCurrentSnackBar();
        w.key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(pollUntil([&] { return !w.message().isEmpty(); }, std::chrono::milliseconds(300)));
    }
}

// The customer picker sheet keeps scans from the register, not the register's keys: with its search
// focused they act as they do without it, and the sheet stays open.
TEST(RegisterKeys, TheyStillActUnderTheCustomerPickerSheet)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(ScreenWorld &)> acted;
    } keys[] = {
        {Qt::Key_P, Qt::ControlModifier, [](ScreenWorld &w) { return w.waitMessage(u"No bills to print yet."_s); }},
        {Qt::Key_D, Qt::AltModifier,
         [](ScreenWorld &w) {
             return w.waitMessage(u"No printer connected. Connect a printer to open the drawer."_s);
         }},
        {Qt::Key_F9, {}, [](ScreenWorld &w) { return w.waitDialog(u"printerNotConnectedDialog"_s); }},
        {Qt::Key_F12, {}, [](ScreenWorld &w) { return pollUntil([&] { return checkoutPage(w) != nullptr; }); }},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        ScreenWorld w({{u"billing_mode"_s, u"scanner"_s}});
        ASSERT_TRUE(pollUntil([&] { return w.screen()->mode() == BillingMode::scanner; }));
        w.add(u"IND001"_s);
        for (auto *chip : w.window->findChildren<QPushButton *>(u"customerBarChip"_s))
            if (chip->isVisible()) {
                chip->click();
                break;
            }
        BillingCustomerPickerSheet *sheet = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            sheet = w.window->findChild<BillingCustomerPickerSheet *>();
            return sheet && QApplication::focusWidget() == sheet->findChild<QWidget *>(u"customerPickerSearch"_s);
        }));
        w.key(k.key, k.modifiers);
        EXPECT_TRUE(k.acted(w));
        EXPECT_TRUE(sheet->isVisible());
    }
}

TEST(RegisterKeys, DirectPrintWithAPrinterPrintsAndCountsAndAFailedPrintKeepsTheBill)
{
    for (const bool failPrint : {false, true}) {
        ScreenWorld w({{u"quick_checkout_mode"_s, u"directPrint"_s}});
        w.setPrinterConnected(true);
        w.receipts->fail = failPrint;
        w.receipts->failure = u"paper jam"_s;
        w.add(u"IND001"_s);
        w.key(Qt::Key_F9);
        ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
        EXPECT_TRUE(w.waitMessage(failPrint ? u"Print failed: paper jam"_s : u"✓ Bill saved & printed"_s));
        EXPECT_EQ(w.receipts->printed.size(), failPrint ? 0u : 1u);
        EXPECT_EQ(w.container().read(printCountProvider)->state(), 1);
        EXPECT_TRUE(w.bill()->state().items.isEmpty());
    }
}

TEST(RegisterScan, BannerAfterScansAndNothingWhileCovered)
{
    ScreenWorld w;
    ASSERT_TRUE(w.screen());
    const struct
    {
        QString code;
        QString banner;
    } cases[] = {
        {u"IND001"_s, u"✓ Masala Dosa added"_s},
        {u"1234567"_s, u"✗ Item not found: 1234567"_s},
        {u"12345678"_s, u"✗ Item not found: 12345678"_s},
    };
    for (const auto &c : cases) {
        w.advanceMs(1000);
        w.scans()->handleScan(c.code);
        EXPECT_TRUE(pollUntil([&] { return w.scans()->bannerText() == c.banner; })) << c.code.toStdString();
        EXPECT_TRUE(w.scans()->isBannerVisible());
    }
    EXPECT_EQ(w.bill()->state().totalQuantity(), 1);
    // The same item again at once: the engine ignores it and the banner does not claim it.
    w.scans()->handleScan(u"IND001"_s);
    w.scans()->handleScan(u"IND001"_s);
    processEvents();
    EXPECT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 2; }));
    processEvents();
    EXPECT_EQ(w.bill()->state().totalQuantity(), 2);

    // A dialog over the register: a scan changes nothing.
    w.actions()->showVoidConfirmation();
    ASSERT_TRUE(w.waitDialog(u"voidBillDialog"_s));
    w.advanceMs(1000);
    w.scans()->handleScan(u"IND002"_s);
    processEvents();
    EXPECT_EQ(w.bill()->state().items.size(), 1);
    QTest::keyClick(w.dialog(u"voidBillDialog"_s), Qt::Key_Escape);
}

// The cashier tapped an item (a grid card, a quick-entry row, a line of the scan table), which keeps
// the keyboard; a scanned code then adds exactly its own item: the scan's Enter does not add the
// tapped card again, its letters do not move the current card, and an unknown code adds nothing.
TEST(RegisterScan, AScanAfterATapAddsOnlyTheScannedItemInEveryLayout)
{
    const QMap<QString, QString> items = {{u"IND001"_s, u"Masala Dosa"_s}, {u"BHU200"_s, u"Bhujia"_s}};
    const QList<QStringList> sequences = {{u"IND001"_s}, {u"NOPE77"_s}, {u"BHU200"_s}, {u"NOPE77"_s, u"IND001"_s}};
    for (const QString &layout : {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s}) {
        for (const QStringList &codes : sequences) {
            SCOPED_TRACE(QString(layout + u": "_s + codes.join(u", "_s)).toStdString());
            ScanningShop w(layout);
            ItemGrid *grid = nullptr;
            QuickEntryView *quick = nullptr;
            if (layout == u"dashboard"_s) {
                grid = w.find<ItemGrid>(u"itemGrid"_s);
                ASSERT_TRUE(pollUntil([&] { return rowNamed(grid, u"Cola 300ml"_s).isValid(); }));
                tap(grid->view(), rowNamed(grid, u"Cola 300ml"_s));
                ASSERT_EQ(QApplication::focusWidget(), grid->view());
            } else if (layout == u"quickEntry"_s) {
                ASSERT_TRUE(pollUntil([&] {
                    quick = w.find<QuickEntryView>(u"quickEntryView"_s);
                    return quick && quick->isLoaded() && quick->model()->rowCount() > 0;
                }));
                int cola = 0;
                while (cola < quick->model()->rowCount() && quick->model()->itemAt(cola).name != u"Cola 300ml"_s)
                    ++cola;
                ASSERT_LT(cola, quick->model()->rowCount());
                tap(quick->list(), quick->model()->index(cola));
                ASSERT_EQ(QApplication::focusWidget(), quick->entryField());
            } else {
                auto *scanner = w.find<ScannerView>(u"scannerView"_s);
                w.add(u"DRINK001"_s);
                ASSERT_TRUE(pollUntil([&] { return scanner->table()->model()->rowCount() == 1; }));
                tap(scanner->table(), scanner->table()->model()->index(0, CartLinesModel::details));
                ASSERT_EQ(QApplication::focusWidget(), scanner->table());
            }
            ASSERT_EQ(w.lines(), (std::map<std::string, qint64>{{"Cola 300ml", 1}}));

            std::map<std::string, qint64> expected{{"Cola 300ml", 1}};
            for (const QString &code : codes) {
                w.scan(code);
                const QString item = items.value(code);
                if (!item.isEmpty())
                    expected[item.toStdString()] += 1;
                if (quick) {
                    // Quick entry takes the code into its line, then the quantity: Enter for one.
                    ASSERT_TRUE(pollUntil([&] { return quick->isIdle(); }));
                    if (!item.isEmpty())
                        w.cashier(Qt::Key_Return);
                    ASSERT_TRUE(pollUntil([&] { return quick->isIdle(); }));
                } else {
                    const QString banner = item.isEmpty() ? QString(u"✗ Item not found: "_s + code)
                                                          : QString(u"✓ "_s + item + u" added"_s);
                    ASSERT_TRUE(pollUntil([&] { return w.scans()->bannerText() == banner; }));
                }
                processEvents();
                EXPECT_EQ(w.lines(), expected);
            }
            if (grid) {
                EXPECT_EQ(grid->view()->currentIndex(), rowNamed(grid, u"Cola 300ml"_s));
            }
        }
    }
}

// On a focused card the cashier's own keys keep working: arrows move the current card, Enter adds
// it, a letter moves nothing, also right after a scan.
TEST(RegisterScan, TheCashiersArrowsAndEnterOnAFocusedCardStillAct)
{
    ScanningShop w(u"dashboard"_s);
    auto *grid = w.find<ItemGrid>(u"itemGrid"_s);
    ASSERT_TRUE(pollUntil([&] { return rowNamed(grid, u"Cola 300ml"_s).isValid(); }));
    const QModelIndex cola = rowNamed(grid, u"Cola 300ml"_s);
    tap(grid->view(), cola);
    ASSERT_EQ(QApplication::focusWidget(), grid->view());

    w.cashier(Qt::Key_Right);
    const QModelIndex next = grid->model()->index(cola.row() + 1);
    ASSERT_EQ(grid->view()->currentIndex(), next);
    const std::string nextName = grid->model()->itemAt(next.row()).name.toStdString();
    w.cashier(Qt::Key_Return);
    w.cashier('m');
    EXPECT_EQ(grid->view()->currentIndex(), next);
    w.scan(u"BHU200"_s);
    ASSERT_TRUE(pollUntil([&] { return w.scans()->bannerText() == u"✓ Bhujia added"_s; }));
    w.cashier(Qt::Key_Return);
    EXPECT_EQ(w.lines(), (std::map<std::string, qint64>{{"Cola 300ml", 1}, {nextName, 2}, {"Bhujia", 1}}));
}

// A clicked bill line keeps the keyboard too: a scan's closing Enter adds the scanned item and opens
// no quantity dialog for the clicked line; the cashier's own Enter still does.
TEST(RegisterScan, AScanAfterClickingABillLineOpensNoQuantityDialog)
{
    ScanningShop w(u"dashboard"_s);
    w.add(u"DRINK001"_s);
    auto *lines = w.find<QListView>(u"cartLines"_s);
    ASSERT_TRUE(pollUntil([&] { return lines->isVisible() && lines->model()->rowCount() == 1; }));
    // On the line's name, away from its quantity, price and remove zones.
    const QRect row = lines->visualRect(lines->model()->index(0, 0));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 8));
    processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lines);
    ASSERT_EQ(w.dialog(u"quantityDialog"_s), nullptr);

    w.scan(u"IND001"_s);
    ASSERT_TRUE(pollUntil([&] { return w.scans()->bannerText() == u"✓ Masala Dosa added"_s; }));
    processEvents();
    EXPECT_EQ(w.dialog(u"quantityDialog"_s), nullptr);
    EXPECT_EQ(w.lines(), (std::map<std::string, qint64>{{"Cola 300ml", 1}, {"Masala Dosa", 1}}));

    lines->setFocus();
    w.cashier(Qt::Key_Return);
    ASSERT_TRUE(w.waitDialog(u"quantityDialog"_s));
    w.dialog(u"quantityDialog"_s)->reject();
    processEvents();
}

// A control of the register that acts on single keys holds the focus: the bill's lines ("+" and "-"
// change the current line, a letter moves to another), the scan table (the same), the scan view's
// suggestions (a letter moves to another, Enter adds it) or the quick-pay method, closed or with its
// list open (a letter picks the method the next quick pay stores). A scanned code with "-", "+" and
// letters adds its item (over the open list too, which the scan closes, its choice kept) and changes
// nothing else; the cashier's own "-" on a line and "U" on the method still act, once the scanner's
// gap has passed.
TEST(RegisterScan, AScanNeverEditsTheControlThatHoldsTheFocus)
{
    enum class Control { billLines, suggestions, methods, methodList };
    const struct
    {
        QString layout;
        Control control;
    } cases[] = {
        {u"dashboard"_s, Control::billLines},  {u"dashboard"_s, Control::methods},
        {u"dashboard"_s, Control::methodList}, {u"quickEntry"_s, Control::billLines},
        {u"quickEntry"_s, Control::methods},   {u"scanner"_s, Control::billLines},
        {u"scanner"_s, Control::suggestions},  {u"scanner"_s, Control::methods},
    };
    const auto controlName = [](Control control) {
        return control == Control::billLines     ? u" bill lines "_s
               : control == Control::suggestions ? u" suggestions "_s
               : control == Control::methods     ? u" method "_s
                                                 : u" method list "_s;
    };
    // "-" lowers the current line; a letter moves to the line it starts and "+" raises that; "U"
    // picks UPI.
    const QList<std::pair<QString, std::string>> codes = {
        {u"AB-12"_s, "Almond Bar"}, {u"M+7"_s, "Mango Juice"}, {u"U5"_s, "Upma Mix"}};
    for (const auto &c : cases)
        for (const auto &[code, item] : codes) {
            SCOPED_TRACE(QString(c.layout + controlName(c.control) + code).toStdString());
            ScanningShop w(c.layout);
            ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == c.layout; }));
            auto method = w.container().read(billingQuickPayMethodProvider);
            ASSERT_TRUE(pollUntil([&] { return method->state() == u"Cash"_s; }));
            w.add(u"IND001"_s);
            w.add(u"DRINK001"_s, 2);

            // The line is clicked on its name, as the cashier would; the suggestions are reached
            // from a typed name with the down arrow; the method is tabbed to.
            QWidget *focused = nullptr;
            QComboBox *methods = nullptr;
            if (c.control == Control::suggestions) {
                auto *scanner = w.find<ScannerView>(u"scannerView"_s);
                QTest::keyClicks(scanner->scanField(), u"Bhuj"_s);
                ASSERT_TRUE(pollUntil([&] { return scanner->suggestions()->isVisible(); }));
                QTest::keyClick(scanner->scanField(), Qt::Key_Down);
                focused = scanner->suggestions();
            } else if (c.control != Control::billLines) {
                methods = shownQuickPayMethods(w);
                ASSERT_NE(methods, nullptr);
                methods->setFocus(Qt::TabFocusReason);
                focused = methods;
                if (c.control == Control::methodList) {
                    methods->showPopup();
                    ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == methods->view(); }));
                    focused = methods->view();
                }
            } else {
                QAbstractItemView *lines = shownBillLines(w, c.layout);
                ASSERT_TRUE(pollUntil([&] { return lines->isVisible() && lines->model()->rowCount() == 2; }));
                const auto *model = static_cast<const CartLinesModel *>(lines->model());
                int cola = 0;
                while (cola < model->rowCount() && model->lineAt(cola).item.name != u"Cola 300ml"_s)
                    ++cola;
                const QRect row = lines->visualRect(model->index(cola, 0));
                QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 8));
                processEvents();
                ASSERT_EQ(lines->currentIndex().row(), cola);
                focused = lines;
            }
            ASSERT_EQ(QApplication::focusWidget(), focused);

            w.scan(code);
            std::map<std::string, qint64> expected{{"Masala Dosa", 1}, {"Cola 300ml", 2}};
            const QString added = u"✓ "_s + QString::fromStdString(item) + u" added"_s;
            ASSERT_TRUE(pollUntil([&] { return w.scans()->bannerText() == added; }));
            expected[item] = 1;
            w.afterTheGap();
            EXPECT_EQ(w.lines(), expected);
            EXPECT_EQ(method->state(), u"Cash"_s);
            EXPECT_EQ(w.dialog(u"quantityDialog"_s), nullptr);
            if (c.control == Control::methodList) {
                EXPECT_FALSE(methods->view()->isVisible());
                EXPECT_EQ(methods->currentText(), u"Cash"_s);
                focused = methods;
            }

            // The cashier's own key, a gap late.
            ASSERT_EQ(QApplication::focusWidget(), focused);
            if (c.control == Control::billLines) {
                w.cashier('-');
                EXPECT_EQ(w.lines(), expected);
                w.afterTheGap();
                expected["Cola 300ml"] -= 1;
                EXPECT_EQ(w.lines(), expected);
            } else if (c.control != Control::suggestions) {
                w.cashier('U');
                EXPECT_EQ(method->state(), u"Cash"_s);
                w.afterTheGap();
                EXPECT_EQ(method->state(), u"UPI"_s);
            }
        }
}

// The cashier's keys act in the order typed, also when they come within the scanner's gap: a "+"
// or "-" on a bill line (the cart's, or the scan table's) acts on the line that was current when it
// was typed, before the key, click or touch that follows it moves to another line, opens the
// payment page or sells; nothing changes under a page or question; the page's amount is the bill it
// stores, and quick pay stores the method picked on its drop-down just before. "+" comes as the main
// keyboard gives it, with Shift.
TEST(RegisterScan, TheCashiersKeysActInTheOrderTyped)
{
    using Lines = std::map<std::string, qint64>;
    // A cashier's roll on a register with Cola 300ml ×3 and Orange Juice ×3, one of them current.
    struct Roll
    {
        ScanningShop &w;
        QAbstractItemView *lines;

        // The next key, 40 ms after the one before.
        void key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
        {
            soon();
            QTest::keyClick(w.window->windowHandle(), key, mods);
            processEvents();
        }
        void plus() { key(Qt::Key_Plus, Qt::ShiftModifier); }
        void minus() { key(Qt::Key_Minus); }
        // The line's name, where a click makes it current, in the window's coordinates.
        QPoint line(int row) const
        {
            const QRect rect = lines->visualRect(lines->model()->index(row, 0));
            return lines->viewport()->mapTo(w.window.get(), QPoint(rect.center().x(), rect.top() + 8));
        }
        void click(QPoint at)
        {
            soon();
            QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, at);
            processEvents();
        }
        void touch(QPoint at)
        {
            static QPointingDevice *screen = QTest::createTouchDevice();
            soon();
            QTest::touchEvent(w.window->windowHandle(), screen).press(0, at);
            QTest::touchEvent(w.window->windowHandle(), screen).release(0, at);
            processEvents();
        }
        void clickCheckout()
        {
            for (auto *button : w.window->findChildren<QPushButton *>(u"checkoutButton"_s))
                if (button->isVisible())
                    return click(button->mapTo(w.window.get(), button->rect().center()));
            ADD_FAILURE() << "no Checkout button";
        }
        void soon()
        {
            w.wedgeClock->advance(40);
            w.advanceMs(40);
        }
    };
    const QStringList everyLayout = {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s};
    const struct
    {
        const char *name;
        std::function<void(Roll &)> keys;
        Lines lines;
        int current = 0;        // the line current before the keys: 0 Cola, 1 Orange Juice
        bool onMethods = false; // the quick-pay drop-down has the keyboard instead
        QString storedMethod = u"Cash"_s;
        QStringList layouts = {};
    } cases[] = {
        {"- then F12",
         [](Roll &r) {
             r.minus();
             r.key(Qt::Key_F12);
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 3}}},
        {"+ then F12",
         [](Roll &r) {
             r.plus();
             r.key(Qt::Key_F12);
         },
         {{"Cola 300ml", 4}, {"Orange Juice", 3}}},
        {"- then F9",
         [](Roll &r) {
             r.minus();
             r.key(Qt::Key_F9);
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 3}}},
        {"+ then F9",
         [](Roll &r) {
             r.plus();
             r.key(Qt::Key_F9);
         },
         {{"Cola 300ml", 4}, {"Orange Juice", 3}}},
        {"- then a click on Checkout",
         [](Roll &r) {
             r.minus();
             r.clickCheckout();
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 3}}},
        {"-, Down, -",
         [](Roll &r) {
             r.minus();
             r.key(Qt::Key_Down);
             r.minus();
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 2}}},
        {"-, Up, -",
         [](Roll &r) {
             r.minus();
             r.key(Qt::Key_Up);
             r.minus();
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 2}},
         1},
        {"+ then Delete",
         [](Roll &r) {
             r.plus();
             r.key(Qt::Key_Delete);
         },
         {{"Orange Juice", 3}}},
        {"+ then a click on the other line",
         [](Roll &r) {
             r.plus();
             r.click(r.line(1));
         },
         {{"Cola 300ml", 4}, {"Orange Juice", 3}}},
        {"+ then a touch on the other line",
         [](Roll &r) {
             r.plus();
             r.touch(r.line(1));
         },
         {{"Cola 300ml", 4}, {"Orange Juice", 3}}},
        {"- then a dialog comes up",
         [](Roll &r) {
             r.minus();
             r.soon();
             r.w.actions()->showVoidConfirmation();
             processEvents();
         },
         {{"Cola 300ml", 2}, {"Orange Juice", 3}}},
        // Held until the page has covered the register: it never acts under the page.
        {"- then a page comes over the register",
         [](Roll &r) {
             r.minus();
             r.soon();
             r.w.router->push(u"/printer-settings"_s);
             processEvents();
         },
         {{"Cola 300ml", 3}, {"Orange Juice", 3}}},
        {"+ alone", [](Roll &r) { r.plus(); }, {{"Cola 300ml", 4}, {"Orange Juice", 3}}},
        {"Shift+Delete", [](Roll &r) { r.key(Qt::Key_Delete, Qt::ShiftModifier); }, {{"Orange Juice", 3}}},
        {"U on the quick-pay method then F9",
         [](Roll &r) {
             r.key(Qt::Key_U, Qt::ShiftModifier);
             r.key(Qt::Key_F9);
         },
         {{"Cola 300ml", 3}, {"Orange Juice", 3}},
         0,
         true,
         u"UPI"_s,
         {u"scanner"_s}},
    };
    for (const auto &c : cases)
        for (const QString &layout : c.layouts.isEmpty() ? everyLayout : c.layouts) {
            SCOPED_TRACE(QString(layout + u": "_s + QString::fromLatin1(c.name)).toStdString());
            ScanningShop w(layout);
            ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == layout; }));
            auto method = w.container().read(billingQuickPayMethodProvider);
            ASSERT_TRUE(pollUntil([&] { return method->state() == u"Cash"_s; }));
            w.add(u"DRINK001"_s, 3);
            w.add(u"DRINK002"_s, 3);
            QAbstractItemView *lines = shownBillLines(w, layout);
            ASSERT_TRUE(pollUntil([&] { return lines->isVisible() && lines->model()->rowCount() == 2; }));
            Roll roll{w, lines};
            roll.click(roll.line(c.current));
            ASSERT_EQ(lines->currentIndex().row(), c.current);
            if (c.onMethods) {
                QComboBox *methods = shownQuickPayMethods(w);
                ASSERT_NE(methods, nullptr);
                methods->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), methods);
            }
            ASSERT_EQ(w.lines(), (Lines{{"Cola 300ml", 3}, {"Orange Juice", 3}}));

            w.advanceMs(1000);
            w.wedgeClock->advance(1000);
            c.keys(roll);
            // The page or the question came after every key typed before it.
            const bool covered = w.screen()->isCovered();
            if (covered) {
                EXPECT_EQ(w.lines(), c.lines);
            }
            w.afterTheGap();
            EXPECT_EQ(w.lines(), c.lines);

            // What was sold is what the cashier saw.
            if (CheckoutScreen *page = checkoutPage(w)) {
                const double amount = page->totalAmount();
                page->onExactCash();
                await(page->completeTransaction());
                ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
                EXPECT_NEAR(w.bills().first().totalAmount, amount, 0.001);
            } else if (QDialog *question = w.dialog(u"printerNotConnectedDialog"_s)) {
                question->findChild<QPushButton *>(u"dialogConfirm"_s)->click();
                ASSERT_TRUE(pollUntil([&] { return w.bills().size() == 1; }));
            } else {
                continue;
            }
            Lines sold;
            for (const BillItem &line : w.billLines())
                sold[line.itemName.toStdString()] += line.quantity;
            EXPECT_EQ(sold, c.lines);
            EXPECT_EQ(w.bills().first().paymentMode, c.storedMethod);
        }
}

namespace {
// What may come in the middle of a scanned code.
enum class Midway {
    tapOnTheLine,
    tapOnTheOtherLine,
    dialogKeepingTheKeyboardHere,
    modalDialog,
    dialogTakingTheKeyboard,
    busyApplication
};

// A line of a list where a click makes it current, in the window's coordinates.
QPoint linePoint(ScanningShop &w, QAbstractItemView *lines, int row)
{
    const QRect rect = lines->visualRect(lines->model()->index(row, 0));
    return lines->viewport()->mapTo(w.window.get(), QPoint(rect.center().x(), rect.top() + 8));
}

// Cola ×3 and Orange Juice ×3 on the bill in the layout, the Cola line clicked so that it has the
// keyboard: the bill's lines, or null when they did not come to be so.
QAbstractItemView *firstOfTwoLinesFocused(ScanningShop &w, const QString &layout)
{
    if (!pollUntil([&] { return billingModeName(w.screen()->mode()) == layout; }))
        return nullptr;
    w.add(u"DRINK001"_s, 3);
    w.add(u"DRINK002"_s, 3);
    QAbstractItemView *lines = shownBillLines(w, layout);
    if (!pollUntil([&] { return lines->isVisible() && lines->model()->rowCount() == 2; }))
        return nullptr;
    QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, linePoint(w, lines, 0));
    processEvents();
    return QApplication::focusWidget() == lines ? lines : nullptr;
}

// Brings up a dialog over the register as `midway` says; null for a tap or a busy moment.
std::unique_ptr<QDialog> bringUp(ScanningShop &w, Midway midway)
{
    if (midway == Midway::tapOnTheLine || midway == Midway::tapOnTheOtherLine || midway == Midway::busyApplication)
        return nullptr;
    auto dialog = std::make_unique<QDialog>(w.window.get());
    dialog->setObjectName(u"midwayDialog"_s);
    auto *ok = new QPushButton(u"OK"_s, dialog.get());
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    if (midway == Midway::dialogKeepingTheKeyboardHere) {
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        dialog->show();
        // The test platform activates every window it shows.
        w.window->activateWindow();
        EXPECT_TRUE(pollUntil([&] { return QGuiApplication::focusWindow() == w.window->windowHandle(); }));
    } else if (midway == Midway::modalDialog) {
        dialog->open();
    } else {
        dialog->show();
        dialog->activateWindow();
    }
    processEvents();
    return dialog;
}
} // namespace

// A code in flight stays one code whatever comes during it: "AB-" at a scanner's pace, then a tap on
// the focused bill line or on another, or a dialog coming up, then "12" and Enter. The focused line
// never gets a key; the code is added once, or, under a dialog that took the keyboard, nothing is
// added, no banner shows, the dialog stays open and the scan is said.
TEST(RegisterScan, ACodeInFlightNeverReachesTheFocusedLine)
{
    using Lines = std::map<std::string, qint64>;
    const std::pair<Midway, const char *> midways[] = {
        {Midway::tapOnTheLine, "a tap on the line"},
        {Midway::tapOnTheOtherLine, "a tap on the other line"},
        {Midway::dialogKeepingTheKeyboardHere, "a dialog that leaves the keyboard on the register"},
        {Midway::modalDialog, "a modal dialog"},
        {Midway::dialogTakingTheKeyboard, "a modeless dialog that takes the keyboard"},
        {Midway::busyApplication, "the application busy for 150 ms, its keys read late"},
    };
    for (const QString &layout : {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s})
        for (const auto &[midway, name] : midways) {
            SCOPED_TRACE(QString(layout + u": "_s + QString::fromLatin1(name)).toStdString());
            ScanningShop w(layout);
            QAbstractItemView *lines = firstOfTwoLinesFocused(w, layout);
            ASSERT_NE(lines, nullptr);

            w.advanceMs(1000);
            w.wedgeClock->advance(1000);
            scanKeys(w, u"AB-"_s);
            w.wedgeClock->advance(1);
            if (midway == Midway::tapOnTheLine || midway == Midway::tapOnTheOtherLine) {
                const int row = midway == Midway::tapOnTheLine ? 0 : 1;
                QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, linePoint(w, lines, row));
                processEvents();
            }
            if (midway == Midway::busyApplication) {
                // The rest of the code is typed while the application does not read its input: the
                // gap's wake runs late, then the keys typed meanwhile come.
                w.wedgeClock->now += 150;
                w.wedgeClock->lag = 150;
                w.wedgeClock->advance(0);
            }
            const std::unique_ptr<QDialog> dialog = bringUp(w, midway);
            const bool takesTheKeyboard = midway == Midway::modalDialog || midway == Midway::dialogTakingTheKeyboard;
            if (takesTheKeyboard) {
                ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget()->window() == dialog.get(); }));
            }
            scanKeys(w, u"12"_s);
            scanEnd(w);
            w.wedgeClock->lag = 0;

            Lines expected{{"Cola 300ml", 3}, {"Orange Juice", 3}};
            if (takesTheKeyboard) {
                processEvents();
                EXPECT_FALSE(w.scans()->isBannerVisible());
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
                EXPECT_TRUE(
                    w.waitMessage(u"Scanned AB-12: not added while this window is open; close it and scan again."_s));
            } else {
                EXPECT_TRUE(pollUntil([&] { return w.scans()->bannerText() == u"✓ Almond Bar added"_s; }));
                expected["Almond Bar"] = 1;
            }
            w.afterTheGap();
            EXPECT_EQ(w.lines(), expected);
            EXPECT_EQ(w.dialog(u"quantityDialog"_s), nullptr);
        }
}

// The application busy for N ms from 15 ms after the "-" of "AB-12" on, while "12" and Enter are
// typed: when it comes back, a wake of the gap that came due meanwhile runs first, late, then the
// keys are read. The focused line never gets a key and the code is added once.
TEST(RegisterScan, ABusyMomentInsideACodeHandsNoneOfItOver)
{
    using Lines = std::map<std::string, qint64>;
    for (const QString &layout : {u"dashboard"_s, u"quickEntry"_s, u"scanner"_s})
        for (qint64 busy = 50; busy <= 130; busy += 10) {
            SCOPED_TRACE(QString(layout + u": the application busy for %1 ms"_s.arg(busy)).toStdString());
            ScanningShop w(layout);
            QAbstractItemView *lines = firstOfTwoLinesFocused(w, layout);
            ASSERT_NE(lines, nullptr);

            w.advanceMs(1000);
            w.wedgeClock->advance(1000);
            scanKeys(w, u"AB-"_s);
            const qint64 dash = w.wedgeClock->now;
            scanKeysUnread(w, u"12\n"_s, dash + 16);
            busyUntil(w, dash + 15 + busy);

            EXPECT_TRUE(pollUntil([&] { return w.scans()->bannerText() == u"✓ Almond Bar added"_s; }));
            w.afterTheGap();
            EXPECT_EQ(w.lines(), (Lines{{"Cola 300ml", 3}, {"Orange Juice", 3}, {"Almond Bar", 1}}));
        }
}

// On the quick-pay method: a dialog coming up right after the "U" of "U5", or a tap after "UP" of
// "UP-5", leaves the method as it was; the cashier's lone "U" before a tap picks UPI.
TEST(RegisterScan, AScanInterruptedOnTheQuickPayMethodLeavesItAlone)
{
    const struct
    {
        const char *name;
        QString first;
        std::optional<Midway> midway; // none: a tap on the bill's line
        QString rest;
        QString method;
        bool scanned = false; // "U5" added whole
    } cases[] = {
        {"a dialog that leaves the keyboard after U", u"U"_s, Midway::dialogKeepingTheKeyboardHere, u"5"_s, u"Cash"_s,
         true},
        {"a modal dialog after U", u"U"_s, Midway::modalDialog, u"5"_s, u"Cash"_s},
        {"a tap after UP", u"UP"_s, std::nullopt, u"-5"_s, u"Cash"_s},
        {"a lone U, then a tap", u"U"_s, std::nullopt, QString(), u"UPI"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScanningShop w(u"scanner"_s);
        ASSERT_TRUE(pollUntil([&] { return billingModeName(w.screen()->mode()) == u"scanner"_s; }));
        auto method = w.container().read(billingQuickPayMethodProvider);
        ASSERT_TRUE(pollUntil([&] { return method->state() == u"Cash"_s; }));
        w.add(u"DRINK001"_s, 3);
        auto *lines = w.find<QTableView>(u"scanTable"_s);
        ASSERT_TRUE(pollUntil([&] { return lines->isVisible() && lines->model()->rowCount() == 1; }));
        QComboBox *methods = shownQuickPayMethods(w);
        ASSERT_NE(methods, nullptr);
        methods->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), methods);

        w.advanceMs(1000);
        w.wedgeClock->advance(1000);
        scanKeys(w, c.first);
        w.wedgeClock->advance(1);
        std::unique_ptr<QDialog> dialog;
        if (c.midway) {
            dialog = bringUp(w, *c.midway);
        } else {
            QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, linePoint(w, lines, 0));
            processEvents();
        }
        if (!c.rest.isEmpty()) {
            scanKeys(w, c.rest);
            scanEnd(w);
        }
        if (c.scanned) {
            EXPECT_TRUE(pollUntil([&] { return w.scans()->bannerText() == u"✓ Upma Mix added"_s; }));
        }
        w.afterTheGap();
        EXPECT_EQ(method->state(), c.method);
        std::map<std::string, qint64> expected{{"Cola 300ml", 3}};
        if (c.scanned)
            expected["Upma Mix"] = 1;
        EXPECT_EQ(w.lines(), expected);
    }
}

TEST(RegisterEstimate, LoadedFromTheRouteOnceOrRefusedWithAMessage)
{
    ScreenWorld w;
    const Item dosa = w.item(u"IND001"_s);
    auto insert = [&](bool converted) {
        return await(w.db->run([dosa, converted](Connection &c) {
            auto q = QuotationsCompanion::insert(u"Party"_s, 120.0);
            if (converted)
                q.convertedBillId = ColumnValue<qint64>(qint64(1));
            const qint64 id = c.quotations().insert(q);
            QuotationItemsCompanion line;
            line.quotationId = ColumnValue<qint64>(id);
            line.itemId = ColumnValue<qint64>(dosa.id);
            line.itemName = ColumnValue<QString>(dosa.name);
            line.itemPrice = ColumnValue<double>(dosa.price);
            line.quantity = ColumnValue<qint64>(qint64(2));
            line.total = ColumnValue<double>(dosa.price * 2);
            c.quotationItems().insert(line);
            return id;
        }));
    };
    const qint64 open = insert(false);
    const qint64 sold = insert(true);

    w.router->go(u"/billing?quotation="_s + QString::number(open));
    ASSERT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s && !w.bill()->state().items.isEmpty(); }));
    EXPECT_EQ(w.bill()->state().items[0].quantity, 2);
    EXPECT_EQ(w.bill()->state().activeQuotationId, open);

    w.bill()->clearCart();
    w.router->go(u"/billing?quotation="_s + QString::number(sold));
    EXPECT_TRUE(w.waitMessage(u"Could not load that estimate (missing items or already sold)."_s));
    EXPECT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s; }));
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
}

// An estimate whose catalogue items were deleted since it was made: the register loads the lines it
// still can and says, in the bottom message, which it left out; with none left it refuses as before.
TEST(RegisterEstimate, LinesWhoseItemsWereDeletedAreLeftOutAndNamed)
{
    struct Case
    {
        QStringList deleted;
        QStringList loaded;
        QString message;
    };
    const Case cases[] = {
        {{u"Tea"_s},
         {u"Coffee"_s, u"Delivery"_s, u"Gift wrap"_s},
         u"Left out of the bill, no longer in the catalogue: Tea"_s},
        {{u"Tea"_s, u"Coffee"_s},
         {u"Delivery"_s, u"Gift wrap"_s},
         u"Left out of the bill, no longer in the catalogue: Tea, Coffee"_s},
    };
    ScreenWorld w;
    auto quotations = w.container().read(quotationRepositoryProvider);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const Item tea = w.addItem(u"Tea"_s, 3.30);
        const Item coffee = w.addItem(u"Coffee"_s, 4.40);
        const QList<QuotationItemRow> rows{{tea.id, u"Tea"_s, 3.30, 0, 0, 0, std::nullopt, 1, 3.30},
                                           {coffee.id, u"Coffee"_s, 4.40, 0, 0, 0, std::nullopt, 1, 4.40},
                                           {std::nullopt, u"Delivery"_s, 15, 0, 0, 0, std::nullopt, 1, 15},
                                           {std::nullopt, u"Gift wrap"_s, 5, 0, 0, 0, std::nullopt, 1, 5}};
        const qint64 id = await(
            quotations->insertQuotation(u"Quote C"_s, std::nullopt, std::nullopt, std::nullopt, 27.70, 0, 0, rows));
        for (const Item &gone : {tea, coffee})
            if (c.deleted.contains(gone.name))
                await(w.db->run([id = gone.id](Connection &db) { db.items().deleteById(id); }));

        w.bill()->clearCart();
        w.router->go(u"/billing?quotation="_s + QString::number(id));
        EXPECT_TRUE(w.waitMessage(c.message));
        QStringList names;
        for (const CartItem &line : w.bill()->state().items)
            names << line.item.name;
        EXPECT_EQ(names, c.loaded);
        EXPECT_EQ(w.bill()->state().activeQuotationId, id);
    }

    // Every line gone: nothing is loaded and the refusal is said.
    const Item tea = w.addItem(u"Tea"_s, 3.30);
    const qint64 id = await(quotations->insertQuotation(u"Quote D"_s, std::nullopt, std::nullopt, std::nullopt, 3.30, 0,
                                                        0, {{tea.id, u"Tea"_s, 3.30, 0, 0, 0, std::nullopt, 1, 3.30}}));
    await(w.db->run([id = tea.id](Connection &db) { db.items().deleteById(id); }));
    w.bill()->clearCart();
    w.router->go(u"/billing?quotation="_s + QString::number(id));
    EXPECT_TRUE(w.waitMessage(u"Could not load that estimate (missing items or already sold)."_s));
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
}
