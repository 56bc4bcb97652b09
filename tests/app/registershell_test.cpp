/*
 * Tests the register inside the app's shell, driven as a cashier drives it: through the window's
 * keyboard, the rail and clicks. Shop seeds the sample catalogue, sets the theme and the rupee,
 * installs the scanner listener on a clock the test moves, and activates the window. Its helpers
 * press keys at a person's pace or fire them a millisecond apart as a scan. The bill lives in the
 * container's providers, outside the register page, so tests compare its state across page
 * changes. Other tests check the order of the focus, the estimate replace question, and texts that
 * are whole or cut at their end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "app/shell/navrail.h"
#include "clippedtexts.h"
#include "core/database/appdatabase.h"
#include "core/database/dbseeder.h"
#include "appliedlook.h"
#include "core/look/apptheme.h"
#include "core/state/currency.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/billing/presentation/register/registerbillactions.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/elidingbutton.h"
#include "core/widgets/lazycardview.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "framefixture.h"
#include "manualscannerclock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The app's shell and pages over the sample catalogue, in an active window driven through its
// window the way a keyboard (or a keyboard-wedge scanner) drives it.
struct Shop : FrameWindow
{
    // The default fixture is 1200×700, light, on a new clock of its own.
    explicit Shop(int width = 1200, int height = 700, bool dark = false)
        : Shop(width, height, dark, std::make_shared<ManualScannerClock>())
    {
    }
    // The wedge scanner's listener on a clock the test moves: a scan's keys come a millisecond
    // apart, the cashier's at a person's pace, whatever the machine's load.
    Shop(int width, int height, bool dark, std::shared_ptr<ManualScannerClock> clock)
        : FrameWindow(width, height, true, true,
                      [dark, clock](TestEnv &env) {
                          // The look and the currency are stored as preferences before the app
                          // starts, so pages come up in the chosen theme with ₹ amounts.
                          env.plugins().preferences.insert(ThemeModeKeys::isDarkMode.name, dark);
                          env.plugins().preferences.insert(CurrencyKeys::userOverride, true);
                          env.plugins().preferences.insert(CurrencyKeys::selected, u"₹"_s);
                          await(DbSeeder::seed(*env.container().read(appDatabaseProvider)));
                          // Every listener the register installs reads `clock`, so scan() and
                          // press() decide alone whether keys form a scan.
                          auto hook = std::make_shared<ScannerListenerHook>();
                          hook->install = [clock](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
                              return new ScannerListener(scope, std::move(onScan), ManualScannerClock::of(clock));
                          };
                          env.container().overrideWith(scannerListenerHookProvider, hook);
                      }),
          wedge(std::move(clock))
    {
        // Keys are sent to the window handle, so the window has to be the active one before any
        // test key arrives.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        processEvents();
    }
    ~Shop()
    {
        // A register question left open is answered while the register still lives.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        processEvents();
    }

    AppDatabase &db() { return *env.container().read(appDatabaseProvider); }
    std::shared_ptr<BillingController> bill() { return env.container().read(billingControllerProvider); }
    // The register when it is the page inside the shell.
    BillingScreen *billing() const { return qobject_cast<BillingScreen *>(router->shellPage()); }
    // Ordered by id, bills()[0] is the first sale made.
    QList<Bill> bills()
    {
        return await(db().run([](Connection &c) { return c.bills().select().orderBy(u"id"_s).get(); }));
    }
    Item item(const QString &code)
    {
        return await(db().run([code](Connection &c) {
            // The code must be seeded, because the first row is taken with no check for an empty
            // result.
            return c.items().select().where(Where(u"code = ?"_s, code)).orderBy(u"id"_s).limit(1).get().first();
        }));
    }

    // A saved estimate ("Party", 126.00) of two of the item.
    qint64 saveEstimateOfTwo(const Item &item)
    {
        return await(db().run([item](Connection &c) {
            // The estimate and its line are written in one run, and the returned id ties the line
            // to the estimate.
            const qint64 id = c.quotations().insert(QuotationsCompanion::insert(u"Party"_s, 126.0));
            QuotationItemsCompanion line;
            line.quotationId = ColumnValue<qint64>(id);
            line.itemId = ColumnValue<qint64>(item.id);
            line.itemName = ColumnValue<QString>(item.name);
            line.itemPrice = ColumnValue<double>(item.price);
            line.quantity = ColumnValue<qint64>(qint64(2));
            // The line's total is written as 126.0, the same as the header's, whatever the item's
            // price is.
            line.total = ColumnValue<double>(126.0);
            c.quotationItems().insert(line);
            return id;
        }));
    }

    // A key of the cashier's, a person's moment after the one before.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Each cashier key comes 60 ms after the last, a gap the listener gets from the test clock
        // rather than from the machine.
        wedge->advance(personMs);
        QTest::keyClick(window->windowHandle(), key, mods);
        processEvents();
    }
    // Keys one right after the other, as a wedge scanner sends a code, ending with Enter.
    void scan(const QString &code)
    {
        // The 1000 ms pause keeps earlier keys out of the burst. Every character then comes 1 ms
        // after the one before, and Enter ends the code. toLatin1 limits codes to Latin-1
        // characters.
        wedge->advance(1000);
        for (const QChar c : code) {
            wedge->advance(1);
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        }
        wedge->advance(1);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        processEvents();
    }
    // The cashier's keys, at a person's pace.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            wedge->advance(personMs);
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        }
        processEvents();
    }
    bool focusIsIn(const QWidget *area) const
    {
        const QWidget *focus = QApplication::focusWidget();
        // True when the focus is `area` itself or inside it; false when either one is null.
        return area && focus && (focus == area || area->isAncestorOf(focus));
    }
    // Tabs until the navigation entry has the keyboard, then presses it.
    bool chooseInNavigation(const QString &name)
    {
        // Eighty tabs bound the search, so an entry that never takes the focus returns false
        // instead of looping without end.
        for (int tabs = 0; tabs < 80; ++tabs) {
            if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name) {
                press(Qt::Key_Space);
                return true;
            }
            press(Qt::Key_Tab);
        }
        return false;
    }
    // Through the rail, as a cashier's click; the page left behind is really gone afterwards.
    void navigate(const QString &entry)
    {
        QTest::mouseClick(find<QAbstractButton>(entry), Qt::LeftButton);
        // The page left behind is freed with a deferred delete; posting those events now lets the
        // tests check that no BillingScreen remains.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        processEvents();
    }
    CheckoutScreen *checkout() const
    {
        // Returns the first visible checkout page, or null when none is shown.
        for (CheckoutScreen *page : window->findChildren<CheckoutScreen *>())
            if (page->isVisible())
                return page;
        return nullptr;
    }

    static constexpr qint64 personMs = 60;
    std::shared_ptr<ManualScannerClock> wedge;
};

// What a button draws: its text, or what an eliding one shows of it at its width.
QString drawnText(QAbstractButton *button)
{
    // ElidingButton is a template, so each of the two kinds used is tried in turn; any other
    // button draws its plain text.
    if (auto *eliding = dynamic_cast<ElidingButton<QPushButton> *>(button))
        return eliding->shownText();
    if (auto *eliding = dynamic_cast<ElidingButton<QToolButton> *>(button))
        return eliding->shownText();
    return button->text();
}

// The width a plain button of the same kind, name and look asks for to draw `text` whole.
int wholeWidth(QAbstractButton *button, const QString &text)
{
    // The twin shares the button's parent, object name and style sheet, so name-based style rules
    // size it the same way. A tool button also copies its style, popup mode and menu, which change
    // its size hint. The unique_ptr deletes the twin on return.
    std::unique_ptr<QAbstractButton> twin;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        auto *plain = new QToolButton(button->parentWidget());
        plain->setToolButtonStyle(tool->toolButtonStyle());
        plain->setPopupMode(tool->popupMode());
        plain->setMenu(tool->menu());
        twin.reset(plain);
    } else {
        twin = std::make_unique<QPushButton>(button->parentWidget());
    }
    twin->setObjectName(button->objectName());
    twin->setStyleSheet(button->styleSheet());
    twin->setText(text);
    // Polishing applies the style sheet before the size hint is read; without it the hint ignores
    // the sheet's padding and font.
    twin->ensurePolished();
    return twin->sizeHint().width();
}

} // namespace

// A whole sale made with the keyboard alone: Tab to the rail entry, Space, a scan, F12 for
// checkout, then an amount and Return.
TEST(RegisterFromTheShell, KeyboardOnlySaleFromTheNavigation)
{
    Shop w;
    ASSERT_TRUE(w.chooseInNavigation(u"nav_billing"_s));
    ASSERT_EQ(w.router->location(), u"/billing"_s);
    ASSERT_TRUE(pollUntil([&] { return w.focusIsIn(w.billing()); }));
    // The register opens in its dashboard mode.
    EXPECT_EQ(w.billing()->mode(), BillingMode::dashboard);

    w.scan(u"IND001"_s);
    ASSERT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 1; }));

    w.press(Qt::Key_F12);
    ASSERT_TRUE(pollUntil([&] { return w.checkout() && w.focusIsIn(w.checkout()); }));
    // The amount 100 is typed into checkout and Return completes the sale, which is saved for
    // 63.00 with the Cash mode.
    w.type(u"100"_s);
    w.press(Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return !w.bills().isEmpty(); }));
    EXPECT_TRUE(pollUntil([&] { return !w.checkout() && w.bill()->state().items.isEmpty(); }));
    const QList<Bill> bills = w.bills();
    ASSERT_EQ(bills.size(), 1);
    EXPECT_DOUBLE_EQ(bills[0].totalAmount, 63.0);
    EXPECT_EQ(bills[0].paymentMode, u"Cash"_s);

    // Back on the register its keys work at once: the next sale starts the same way.
    ASSERT_TRUE(pollUntil([&] { return w.focusIsIn(w.billing()); }));
    w.scan(u"IND002"_s);
    ASSERT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 1; }));
    w.press(Qt::Key_F12);
    EXPECT_TRUE(pollUntil([&] { return w.checkout() != nullptr; }));
    // Escape leaves checkout without a sale, so the count of bills stays at one.
    w.press(Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !w.checkout(); }));
    EXPECT_EQ(w.bills().size(), 1);
}

TEST(RegisterFromTheShell, KeysWorkWhereverTheFocusIsOnTheShownRegister)
{
    Shop w;
    w.router->go(u"/billing"_s);
    ASSERT_TRUE(pollUntil([&] { return w.focusIsIn(w.billing()); }));
    w.scan(u"IND001"_s);
    ASSERT_TRUE(pollUntil([&] { return w.bill()->state().totalQuantity() == 1; }));
    // The cashier clicked the rail's current entry: the register is still the page, so F12 acts.
    w.find<QWidget>(u"nav_billing"_s)->setFocus();
    w.press(Qt::Key_F12);
    EXPECT_TRUE(pollUntil([&] { return w.checkout() != nullptr; }));
    w.press(Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return !w.checkout(); }));

    // Covered by a dialog, the keys do nothing.
    w.billing()->findChild<RegisterBillActions *>()->showVoidConfirmation();
    ASSERT_TRUE(pollUntil([&] { return QApplication::activeModalWidget() != nullptr; }));
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_F12);
    processEvents();
    EXPECT_FALSE(w.checkout());
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(w.bill()->state().totalQuantity(), 1);
}

TEST(RegisterFromTheShell, TabGoesThroughTheRegisterAndTheRailAsTheyRead)
{
    Shop w;
    w.router->go(u"/billing"_s);
    w.bill()->addItem(w.item(u"IND001"_s));
    ASSERT_TRUE(pollUntil([&] { return w.focusIsIn(w.billing()); }));
    QStringList stops;
    // The loop stops at the theme toggle or after 80 tabs, recording each focused widget's object
    // name (empty when nothing has the focus).
    for (int i = 0; i < 80 && !stops.contains(u"themeToggle"_s); ++i) {
        w.press(Qt::Key_Tab);
        stops << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    const QStringList asRead = {
        u"modeGrid"_s,       u"modeScan"_s,        u"recentBillsButton"_s, u"printerButton"_s,   u"itemGridSearch"_s,
        u"itemGridList"_s,   u"customerBarChip"_s, u"cartLines"_s,         u"cartDiscountRow"_s, u"checkoutButton"_s,
        u"footerDiscount"_s, u"footerEstimate"_s,  u"statusPrinter"_s,     u"railMenuButton"_s,  u"nav_dashboard"_s,
        u"nav_support"_s,    u"themeToggle"_s,
    };
    // Each stop must come later than the previous one, while other stops may fall between them. A
    // missing stop gives -1, which fails the check. max keeps `last` from going back after a
    // failure, so later stops are still compared with the furthest one found.
    qsizetype last = -1;
    for (const QString &stop : asRead) {
        const qsizetype at = stops.indexOf(stop);
        EXPECT_GT(at, last) << stop.toStdString() << " in " << stops.join(u", "_s).toStdString();
        last = std::max(last, at);
    }
    // Bars that only scroll their buttons are no stop of their own.
    EXPECT_FALSE(stops.contains(u"billingFooter"_s));
    EXPECT_FALSE(stops.contains(u"billingStatusBar"_s));
}

TEST(RegisterFromTheShell, OpenBillSurvivesLeavingTheRegisterAndASaleStillEmptiesIt)
{
    Shop w;
    const Item dosa = w.item(u"IND001"_s);
    const Item biryani = w.item(u"IND006"_s);
    // The estimate holds two of the dosa item. The customer is read back from the database, so the
    // selection below carries a real stored row.
    const qint64 estimate = w.saveEstimateOfTwo(dosa);
    const qint64 customerId = await(w.db().run(
        [](Connection &c) { return c.customers().insert(CustomersCompanion::insert(u"Asha"_s, u"98450"_s)); }));
    const Customer asha =
        *await(w.db().run([customerId](Connection &c) { return c.customers().findById(customerId); }));

    // The query loads the estimate into the bill. The poll then waits until the location has lost
    // its query and the bill names the estimate.
    w.router->go(u"/billing?quotation="_s + QString::number(estimate));
    ASSERT_TRUE(
        pollUntil([&] { return w.router->location() == u"/billing"_s && w.bill()->state().activeQuotationId; }));
    w.bill()->addItem(biryani);
    w.bill()->setDiscount(31.5);
    w.env.container().read(selectedBillingCustomerProvider)->setState(asha);
    await(w.env.container().read(selectedBillingTableIdProvider)->select(u"t2"_s));
    // `before` has the estimate's line plus biryani, a 31.5 discount, Asha and table t2, all
    // checked after each round trip.
    const BillingState before = w.bill()->state();
    ASSERT_EQ(before.items.size(), 2);

    // Each page replaces the register, which is destroyed. The bill, the customer and the table
    // come back from providers that outlive the page.
    for (const QString &away : {u"nav_dashboard"_s, u"nav_inventory"_s}) {
        w.navigate(away);
        ASSERT_FALSE(w.billing());
        ASSERT_TRUE(w.window->findChildren<BillingScreen *>().isEmpty());
        w.navigate(u"nav_billing"_s);
        ASSERT_TRUE(w.billing());
        const BillingState after = w.bill()->state();
        ASSERT_EQ(after.items.size(), 2) << away.toStdString();
        EXPECT_EQ(after.items[0].item.id, dosa.id);
        EXPECT_EQ(after.items[0].quantity, 2);
        EXPECT_EQ(after.items[1].item.id, biryani.id);
        EXPECT_DOUBLE_EQ(after.discount, 31.5);
        EXPECT_EQ(after.activeQuotationId, estimate);
        EXPECT_DOUBLE_EQ(after.total(), before.total());
        ASSERT_TRUE(w.env.container().read(selectedBillingCustomerProvider)->state());
        EXPECT_EQ(w.env.container().read(selectedBillingCustomerProvider)->state()->id, customerId);
        EXPECT_EQ(w.env.container().read(selectedBillingTableIdProvider)->state(), u"t2"_s);
        // The register shows the kept bill.
        EXPECT_EQ(w.find<QLabel>(u"cartTotal"_s)->text(), u"₹"_s + QString::number(before.total(), 'f', 2));
    }

    // The sale converts the kept estimate and empties the register, which stays empty after a trip.
    ASSERT_TRUE(await(w.bill()->checkoutAndPrint(u"Cash"_s)));
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
    const Quotation sold = *await(w.db().run([estimate](Connection &c) { return c.quotations().findById(estimate); }));
    EXPECT_TRUE(sold.convertedBillId.has_value());
    w.navigate(u"nav_dashboard"_s);
    w.navigate(u"nav_billing"_s);
    ASSERT_TRUE(w.billing());
    EXPECT_TRUE(w.bill()->state().items.isEmpty());
    EXPECT_DOUBLE_EQ(w.bill()->state().discount, 0.0);
    EXPECT_FALSE(w.bill()->state().activeQuotationId);
    EXPECT_FALSE(w.env.container().read(selectedBillingCustomerProvider)->state());
    EXPECT_FALSE(w.env.container().read(selectedBillingTableIdProvider)->state());
}

// The open bill is kept across pages, so an estimate put in its place is the cashier's choice: the
// estimates list's card (its button or the card itself) asks first, and declining keeps the bill.
TEST(RegisterFromTheShell, AnEstimateReplacesAnOpenBillOnlyWhenTheCashierSaysSo)
{
    Shop w;
    const Item dosa = w.item(u"IND001"_s);
    const Item biryani = w.item(u"IND006"_s);
    const qint64 estimate = w.saveEstimateOfTwo(dosa);
    ASSERT_TRUE(w.bill()->addItem(biryani));
    const BillingState open = w.bill()->state();
    // For example, estimate 7 over a bill worth ₹120.00 reads "Replace the open bill (1 item,
    // ₹120.00) with estimate #7?".
    const QString question = u"Replace the open bill (1 item, ₹"_s + QString::number(open.total(), 'f', 2) +
                             u") with estimate #"_s + QString::number(estimate) + u'?';
    const auto replaceDialog = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == u"replaceBillDialog" && top->isVisible())
                return qobject_cast<QDialog *>(top);
        // The cast gives this return the same type as the one in the loop, so the lambda has a
        // single return type.
        return static_cast<QDialog *>(nullptr);
    };
    // The lambda goes to Estimates each time and waits for the first card to show; it returns null
    // if the card never appears.
    const auto estimateCard = [&]() -> QWidget * {
        w.router->go(u"/quotations"_s);
        QuotationsListScreen *list = nullptr;
        const bool shown = pollUntil([&] {
            list = qobject_cast<QuotationsListScreen *>(w.router->shellPage());
            return list && list->list()->card(0) && list->list()->card(0)->isVisible();
        });
        return shown ? list->list()->card(0) : nullptr;
    };

    // "Open in register", then Enter: Cancel holds the focus, so the bill stays and the location
    // loses the estimate.
    QWidget *card = estimateCard();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QPushButton *>(u"estimateOpen"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return replaceDialog(); }));
    EXPECT_EQ(replaceDialog()->findChild<QLabel *>(u"replaceBillDialogText"_s)->text(), question);
    // Enter goes to Cancel, yet the router still lands on /billing, just without the estimate.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s; }));
    processEvents();
    EXPECT_EQ(replaceDialog(), nullptr);
    // BillingState is compared whole, so any change to items, discount or quotation fails here.
    EXPECT_EQ(w.bill()->state(), open);

    // Esc declines as well.
    card = estimateCard();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->findChild<QPushButton *>(u"estimateOpen"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return replaceDialog(); }));
    QTest::keyClick(replaceDialog(), Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return w.router->location() == u"/billing"_s; }));
    EXPECT_EQ(w.bill()->state(), open);

    // A click on the card itself opens it too; Replace puts the estimate in the bill's place.
    card = estimateCard();
    ASSERT_NE(card, nullptr);
    QWidget *title = card->findChild<QLabel *>(u"estimateTitle"_s);
    // The click lands in the title's centre, away from the card's buttons.
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(pollUntil([&] { return replaceDialog(); }));
    replaceDialog()->findChild<QPushButton *>(u"replaceBillDialogConfirm"_s)->click();
    ASSERT_TRUE(
        pollUntil([&] { return w.router->location() == u"/billing"_s && w.bill()->state().activeQuotationId; }));
    const BillingState loaded = w.bill()->state();
    ASSERT_EQ(loaded.items.size(), 1);
    EXPECT_EQ(loaded.items[0].item.id, dosa.id);
    EXPECT_EQ(loaded.items[0].quantity, 2);
    EXPECT_EQ(loaded.activeQuotationId, estimate);
}

// The estimate builder's product search takes a scanned code as typed, whether the builder lies over
// the register (Estimate, New estimate) or was opened from Estimates: the code filters its list, and
// nothing is said or added to the bill.
TEST(RegisterFromTheShell, ACodeScannedIntoTheEstimateBuildersSearchFiltersItsList)
{
    // Each way gets a new Shop, so the first run leaves no bill, page or dialog behind for the
    // second.
    for (const bool overTheRegister : {true, false}) {
        SCOPED_TRACE(overTheRegister ? "over the register" : "from Estimates");
        Shop w;
        // An app-wide messenger catches anything said while the code is scanned; the test expects
        // it to stay silent.
        auto *messenger = new AppMessenger(w.window.get());
        messenger->makeAppWide();
        if (overTheRegister) {
            w.router->go(u"/billing"_s);
            ASSERT_TRUE(pollUntil([&] { return w.focusIsIn(w.billing()); }));
            QTest::mouseClick(w.find<QPushButton>(u"footerEstimate"_s), Qt::LeftButton);
            QPushButton *fresh = nullptr;
            ASSERT_TRUE(pollUntil([&] {
                auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                fresh = sheet ? sheet->findChild<QPushButton *>(u"estimateNew"_s) : nullptr;
                return fresh && fresh->isVisible();
            }));
            QTest::mouseClick(fresh, Qt::LeftButton);
        } else {
            w.router->go(u"/quotations"_s);
            QPushButton *create = nullptr;
            ASSERT_TRUE(pollUntil([&] {
                create = w.find<QPushButton>(u"estimateCreate"_s);
                return create && create->isVisible();
            }));
            QTest::mouseClick(create, Qt::LeftButton);
        }
        CreateEstimateScreen *builder = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            builder = qobject_cast<CreateEstimateScreen *>(w.router->shellPage());
            return builder && builder->isVisible() && builder->picker().rowCount() > 1;
        }));
        // The register page exists only when the builder was opened over it.
        ASSERT_EQ(w.window->findChild<BillingScreen *>() != nullptr, overTheRegister);
        auto *search = builder->findChild<QLineEdit *>(u"estimateSearch"_s);
        // The offscreen platform leaves no window active after the estimates dialog closed.
        w.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
        QTest::mouseClick(search, Qt::LeftButton);
        ASSERT_TRUE(pollUntil([&] { return QApplication::focusWidget() == search; }));

        w.scan(u"IND006"_s);
        // Moving the clock past maxGapMs lets any waiting the listener does on key gaps run out
        // before the checks.
        w.wedge->advance(ScannerListener::maxGapMs + 1);
        processEvents();
        EXPECT_EQ(search->text(), u"IND006"_s);
        // Only one item, Chicken Biryani, matches IND006, so the typed code has narrowed the list
        // to it.
        ASSERT_EQ(builder->picker().rowCount(), 1);
        EXPECT_EQ(builder->picker().item(0).name, u"Chicken Biryani"_s);
        EXPECT_EQ(messenger->currentMessage(), QString());
        EXPECT_TRUE(w.bill()->state().items.isEmpty());
    }
}

// With tables on and a customer of a long name on the bill, the first window's register shows the
// bill's header in every layout and both looks: the table's and the customer's buttons whole, or cut at
// their end with their arrow kept, never drawn wider than they are; every other text whole.
TEST(RegisterFromTheShell, TheBillsHeaderWithATableAndALongNameIsWholeOrCutAtItsEnd)
{
    for (const bool dark : {false, true}) {
        // `look` applies the light or dark look for this iteration, and the Shop is built in the
        // same mode.
        AppliedLook look(dark);
        Shop w(1200, 700, dark);
        // The tables are loaded before the switch is turned on, so the selector has its state
        // ready.
        await(w.env.container().read(diningTablesProvider)->whenLoaded());
        await(w.env.container().read(tableManagementEnabledProvider)->setEnabled(true));
        const qint64 id = await(w.db().run([](Connection &c) {
            return c.customers().insert(CustomersCompanion::insert(u"Anita Desai"_s, u"98450"_s));
        }));
        const Customer anita = *await(w.db().run([id](Connection &c) { return c.customers().findById(id); }));
        w.router->go(u"/billing"_s);
        w.bill()->addItem(w.item(u"IND002"_s));
        w.env.container().read(selectedBillingCustomerProvider)->setState(anita);
        for (const QString &mode : {u"modeGrid"_s, u"modeQuick"_s, u"modeScan"_s}) {
            SCOPED_TRACE((dark ? "dark, " : "light, ") + mode.toStdString());
            QTest::mouseClick(w.find<QPushButton>(mode), Qt::LeftButton);
            processEvents();
            QList<QAbstractButton *> header;
            // Several buttons may share a name across layouts, so only the visible ones are
            // checked; the assertion below needs at least one of each.
            for (const QString &name : {u"tableSelectorButton"_s, u"customerBarChip"_s})
                for (QAbstractButton *b : w.window->findChildren<QAbstractButton *>(name))
                    if (b->isVisible())
                        header << b;
            ASSERT_GE(header.size(), 2);
            for (QAbstractButton *b : std::as_const(header)) {
                const QString whole = b->text();
                const QString drawn = drawnText(b);
                SCOPED_TRACE(b->objectName().toStdString() + " draws \"" + drawn.toStdString() + "\"");
                EXPECT_TRUE(whole.startsWith(u"Select table"_s) || whole == u"👤 Anita Desai"_s);
                // The width a plain twin needs for the drawn text must fit the button, so nothing
                // is drawn past its edge.
                EXPECT_LE(wholeWidth(b, drawn), b->width());
                if (drawn != whole) {
                    // `kept` is the text before the ellipsis and must begin the whole text. Its
                    // size counts UTF-16 units, so "👤 A" already counts 4, because the emoji takes
                    // two.
                    const QString kept = drawn.section(u'…', 0, 0);
                    EXPECT_TRUE(drawn.contains(u'…'));
                    EXPECT_GE(kept.size(), 3);
                    EXPECT_TRUE(whole.startsWith(kept));
                    // A ▾ that ends the whole text must still end the cut one.
                    EXPECT_EQ(whole.endsWith(u"▾"_s), drawn.endsWith(u"▾"_s));
                }
            }
            QStringList clipped;
            // Each clippedTexts entry starts with the widget's name and a space; the header
            // buttons are left out here because they are allowed to be cut.
            for (const QString &entry : clippedTexts(*w.billing()))
                if (!entry.startsWith(u"tableSelectorButton "_s) && !entry.startsWith(u"customerBarChip "_s))
                    clipped << entry;
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"; "_s).toStdString();
        }
    }
}

TEST(RegisterFromTheShell, AtTheSmallWindowTheTotalShowsAndTheControlsAreNamedIcons)
{
    for (const bool dark : {false, true}) {
        // AppTheme::apply changes the application's style sheet, palette and font, and the end of
        // the test puts them back.
        AppTheme::apply(dark);
        Shop w(1024, 700, dark);
        w.router->go(u"/billing"_s);
        w.bill()->addItem(w.item(u"IND002"_s));
        // One bill is held and another left open. The open one comes to ₹63.00, the amount the
        // shown total must carry.
        ASSERT_TRUE(w.bill()->holdCurrentBill(u"Table 4"_s));
        w.bill()->addItem(w.item(u"IND001"_s));
        const QString total = u"₹63.00"_s;
        // With the rail narrow the register is wide; with it open (as after the first-run tour) the
        // register is compact.
        for (const bool railOpen : {false, true}) {
            SCOPED_TRACE((dark ? "dark, rail " : "light, rail ") + std::string(railOpen ? "open" : "narrow"));
            if (railOpen) {
                // Opening the rail narrows the register into its compact layout, once the rail
                // reaches NavRail::extendedWidth.
                QTest::mouseClick(w.find<QAbstractButton>(u"railMenuButton"_s), Qt::LeftButton);
                ASSERT_TRUE(
                    pollUntil([&] { return w.find<NavRail>(u"navRail"_s)->width() == NavRail::extendedWidth; }));
                processEvents();
            }
            BillingScreen *screen = w.billing();
            ASSERT_EQ(screen->isCompact(), railOpen);
            if (railOpen) {
                auto *products = w.find<QPushButton>(u"compactSegment0"_s);
                ASSERT_TRUE(products->isVisible());
                EXPECT_EQ(products->text(), u"Products · "_s + total);
                // A visible region that is not empty shows the segment is not covered by another
                // widget.
                EXPECT_FALSE(products->visibleRegion().isEmpty());
            } else {
                EXPECT_TRUE(w.find<QLabel>(u"cartTotal"_s)->isVisible());
                EXPECT_EQ(w.find<QLabel>(u"cartTotal"_s)->text(), total);
            }

            const std::pair<QString, QString> named[] = {
                {u"modeGrid"_s, u"Grid"_s},
                {u"modeQuick"_s, u"Quick"_s},
                {u"modeScan"_s, u"Scan"_s},
                {u"footerDiscount"_s, u"Discount"_s},
                {u"footerVoid"_s, u"Void"_s},
                {u"footerHold"_s, u"Hold"_s},
                {u"footerEstimate"_s, u"Estimate"_s},
                {u"footerRecall"_s, u"Recall held bills"_s},
                {u"recentBillsButton"_s, u"Recent Bills"_s},
            };
            for (const auto &[name, label] : named) {
                auto *button = w.find<QPushButton>(name);
                ASSERT_TRUE(button && button->isVisible()) << name.toStdString();
                EXPECT_FALSE(button->icon().isNull()) << name.toStdString();
                EXPECT_EQ(button->toolTip(), label);
                EXPECT_EQ(button->accessibleName(), label);
                // Compact: the icon alone (the recall action keeps its count); wide: icon and name.
                if (!railOpen && name.startsWith(u"mode"_s)) {
                    EXPECT_EQ(button->text(), label);
                }
                if (railOpen && name != u"footerRecall"_s) {
                    EXPECT_TRUE(button->text().isEmpty()) << name.toStdString();
                }
            }
            EXPECT_EQ(w.find<QPushButton>(u"footerRecall"_s)->text(), railOpen ? u"1"_s : u"Recall (1)"_s);
            auto *printer = w.find<QPushButton>(u"statusPrinter"_s);
            EXPECT_FALSE(printer->icon().isNull());
            // The compact printer text is shorter, while its tooltip and accessible name keep the
            // full sentence in both layouts.
            EXPECT_EQ(printer->text(), railOpen ? u"No printer"_s : u"No Printer — tap to connect"_s);
            EXPECT_EQ(printer->toolTip(), u"No Printer — tap to connect"_s);
            EXPECT_EQ(printer->accessibleName(), u"No Printer — tap to connect"_s);
            for (const auto &[name, label] :
                 {std::pair{u"statusPrints"_s, u"Prints: 0"_s}, std::pair{u"statusHeld"_s, u"Held: 1"_s},
                  std::pair{u"statusQuantity"_s, u"1 items"_s}}) {
                EXPECT_EQ(w.find<QLabel>(name)->toolTip(), label);
                EXPECT_EQ(w.find<QLabel>(name)->accessibleName(), label);
            }
            QStringList clipped;
            // Layout can settle over several event passes, so this polls for up to two seconds.
            // The result is then asserted, with the list of clipped texts in the failure message.
            pollUntil(
                [&] {
                    clipped = clippedTexts(*screen);
                    return clipped.isEmpty();
                },
                std::chrono::seconds(2));
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"; "_s).toStdString();
        }
    }
    // The app-wide style sheet, palette and font that AppTheme::apply set are cleared, so later
    // tests start from Qt's defaults.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    QApplication::setFont(QFont());
}
