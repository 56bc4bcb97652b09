/*
 * Drives each view that writes a record through its save while the write is held back, then tries
 * each way out of that view and checks that the view stays. SavingShop builds a shown, active
 * window around the application router once the providers it depends on have loaded. Each Case
 * fills in one view and names its save button in start, lists the exits to try in roads, polls for
 * the written record in stored, and says in closesOnceStored whether the view goes once the write
 * answers. Every case and road pair gets a fresh SavingShop, so no state carries from one run to
 * the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

#include "app/routes.h"
#include "app/screendeps.h"
#include "core/onboarding/onboardingstate.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerformscreen.h"
#include "features/customers/presentation/customerscreensdeps.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/returns/presentation/returnsscreen.h"
#include "heldworker.h"
#include "testshop.h"
#include "windowsystemclose.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A shop's window holding the application's router, as the running application has it.
struct SavingShop : TestShop
{
    SavingShop()
    {
        // The welcome-tour flag goes into the preferences before the onboarding provider's first
        // load, so that load reads it; every provider below has finished loading before the router
        // and its first page are built.
        plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
        await(container().read(onboardingProvider)->whenLoaded());
        await(container().read(customerModuleVisibleProvider)->whenLoaded());
        await(container().read(themeModeProvider)->whenLoaded());
        await(container().read(currencyProvider)->whenLoaded());
        await(container().read(shopProfileProvider)->whenLoaded());
        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = container().watch(appRouterProvider, window.get());
        layout->addWidget(router->view());
        window->show();
        // A page's Escape is a shortcut of its window: it acts while the window has the keyboard.
        window->activateWindow();
        // Polls until the application reports this window as active. A failure is recorded, but
        // construction goes on.
        EXPECT_TRUE(pollUntil([&] { return QApplication::activeWindow() == window.get(); }));
    }
    ~SavingShop()
    {
        // The window and its pages are destroyed first, and their pending events run, before the
        // TestShop base is destroyed after this body.
        window.reset();
        processEvents();
    }

    QWidget *page(const QString &location)
    {
        // Runs the pending events so the pushed page is built before currentPage() reads whatever
        // page is on top.
        router->push(location);
        processEvents();
        return router->currentPage();
    }
    // A dialog the view opens from the named button.
    QDialog *dialogFrom(const QString &button, const QString &dialog)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
        // The dialog can appear in a later event-loop turn, so it is polled for by object name
        // among the window's descendants. If it never shows, the failure is recorded and findChild
        // returns null.
        EXPECT_TRUE(pollUntil([&] { return window->findChild<QDialog *>(dialog); }));
        return window->findChild<QDialog *>(dialog);
    }
    static void type(QWidget *view, const QString &field, const QString &text)
    {
        auto *edit = view->findChild<QLineEdit *>(field);
        // Focus goes to the field before its text is set, so a later Escape sent to the focus
        // widget lands inside this view.
        edit->setFocus();
        edit->setText(text);
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
    // Holds the task returned by an open() call for the life of the shop, so it is not dropped
    // when the start lambda returns. The form and checkout cases store theirs here.
    std::optional<QCoro::Task<bool>> opened;
};

// A view that writes: where Escape and the window's close go, what presses its save.
struct Saving
{
    // Becomes null if the view is deleted, so the checks after the save can tell a deleted view
    // from a hidden one.
    QPointer<QWidget> view;
    // Object name of the button whose click starts the write.
    QString save;
};
} // namespace

// While a view's write runs nothing closes it, whichever way the shop tries: its Cancel, ✕ or Back,
// Escape, or the window's close of a dialog. The write's answer then closes it or leaves it as it
// leaves it after any save, with the record stored; no question about unsaved changes comes up.
TEST(SaveInFlight, NothingClosesAWritingViewUntilItsWriteAnswers)
{
    // The only two roads that are not button names. Any other road is clicked as the object name
    // of a push button inside the view.
    const QString escape = u"Escape"_s, windowClose = u"the window's close"_s;
    struct Case
    {
        const char *what;
        std::function<Saving(SavingShop &)> start;
        QStringList roads; // an exit button's name, Escape or the window's close
        std::function<bool(SavingShop &)> stored;
        // True when, after the write answers, the view is expected to be hidden or deleted; false
        // when it stays visible, as for the return and the shop profile.
        bool closesOnceStored;
    };
    const Case cases[] = {
        {"a new customer",
         [](SavingShop &w) -> Saving {
             // The form opens through a coroutine, and processEvents lets it appear before it is
             // looked up.
             w.opened = CustomerFormScreen::open(w.window.get(), customerScreensDeps(w.container()).customers);
             processEvents();
             QWidget *form = w.window->findChild<CustomerFormScreen *>();
             SavingShop::type(form, u"customerPhone"_s, u"98450"_s);
             SavingShop::type(form, u"customerName"_s, u"Asha"_s);
             return {form, u"customerFormSave"_s};
         },
         {u"customerFormBack"_s, escape},
         [](SavingShop &w) { return w.count(u"customers"_s) == 1; },
         true},
        {"a new category",
         [](SavingShop &w) -> Saving {
             w.page(u"/items"_s);
             QDialog *dialog = w.dialogFrom(u"newCategoryButton"_s, u"categoryDialog"_s);
             SavingShop::type(dialog, u"categoryNameField"_s, u"Snacks"_s);
             return {dialog, u"categorySaveButton"_s};
         },
         {u"categoryCancelButton"_s, escape, windowClose},
         [](SavingShop &w) { return w.count(u"categories"_s) == 2; },
         true},
        {"a new supplier",
         [](SavingShop &w) -> Saving {
             w.page(u"/purchase-orders"_s);
             QDialog *dialog = w.dialogFrom(u"addSupplier"_s, u"newSupplierDialog"_s);
             SavingShop::type(dialog, u"supplierName"_s, u"Acme"_s);
             return {dialog, u"newSupplierOk"_s};
         },
         {u"newSupplierCancel"_s, escape, windowClose},
         [](SavingShop &w) { return w.count(u"suppliers"_s) == 1; },
         true},
        {"an estimate",
         [](SavingShop &w) -> Saving {
             // The item is put on the estimate through the screen's addItem, not through its UI,
             // so the save has a line to write.
             const Item tea = w.addItem(u"Tea"_s, 10.0);
             auto *page = qobject_cast<CreateEstimateScreen *>(w.page(u"/quotations/create"_s));
             page->addItem(tea);
             SavingShop::type(page, u"estimateTitle"_s, u"Party"_s);
             return {page, u"estimateSave"_s};
         },
         {u"estimateClose"_s},
         [](SavingShop &w) { return w.count(u"quotations"_s) == 1; },
         true},
        {"a return",
         [](SavingShop &w) -> Saving {
             // Makes an item with stock 5 and a bill selling 2 of it, so the returns page has a
             // bill and a line to return from.
             const qint64 tea = w.addItem(u"Tea"_s, 10.0, {.stock = 5}).id;
             const qint64 bill = w.addBill({.lines = {{.name = u"Tea"_s, .quantity = 2, .total = 20.0, .itemId = tea}}});
             auto *page = qobject_cast<ReturnsScreen *>(w.page(u"/returns"_s));
             SavingShop::type(page, u"returnBillNumber"_s, QString::number(bill));
             // Return in the bill-number field loads the bill. hasBill is polled because the load
             // answers in a later turn.
             QTest::keyClick(page->findChild<QLineEdit *>(u"returnBillNumber"_s), Qt::Key_Return);
             EXPECT_TRUE(pollUntil([&] { return page->hasBill(); }));
             page->lines()->item(0, 2)->setText(u"1"_s);
             return {page, u"returnSubmit"_s};
         },
         {u"pageBack"_s},
         [](SavingShop &w) { return w.count(u"sales_returns"_s) == 1; },
         false},
        {"a sale on the payment page",
         [](SavingShop &w) -> Saving {
             w.addItem(u"Tea"_s, 10.0, {.code = u"T1"_s});
             w.add(u"T1"_s);
             // The checkout opens over the current billing page for the controller's total, which
             // here is the one T1 item added just before.
             w.opened = CheckoutScreen::open(checkoutScreenDeps(w.container()), w.router->currentPage(),
                                             w.controller()->state().total());
             processEvents();
             auto *page = qobject_cast<CheckoutScreen *>(w.router->currentPage());
             page->onExactCash();
             return {page, u"completeTransactionButton"_s};
         },
         {u"checkoutCloseButton"_s, escape},
         [](SavingShop &w) { return w.count(u"bills"_s) == 1; },
         true},
        // The profile goes to the preference store, whose answer comes in a later event-loop turn.
        {"the shop profile",
         [](SavingShop &w) -> Saving {
             QWidget *page = w.page(u"/shop-profile"_s);
             SavingShop::type(page, u"shopNameField"_s, u"Tea Stall"_s);
             return {page, u"saveProfileButton"_s};
         },
         {u"pageBack"_s, escape},
         [](SavingShop &w) { return w.plugins().preferences.value(ShopProfileKeys::shopName) == u"Tea Stall"_s; },
         false},
    };
    // Each case is run once for every road it lists. For example, "a new category" runs three
    // times: its Cancel button, Escape and the window's close.
    for (const Case &c : cases) {
        for (const QString &road : c.roads) {
            SCOPED_TRACE(std::string(c.what) + ", " + road.toStdString());
            SavingShop w;
            const Saving s = c.start(w);
            // In a TEST body an ASSERT returns from the whole test function, so a missing view
            // ends all remaining cases too.
            ASSERT_TRUE(s.view);
            // Counts the visible top-level widgets. A question about unsaved changes would open a
            // new one and raise the count.
            const auto windows = [&] {
                int shown = 0;
                for (QWidget *top : QApplication::topLevelWidgets())
                    shown += top->isVisible() ? 1 : 0;
                return shown;
            };
            // Taken before the save click, so a view that is itself a dialog is already part of
            // the count.
            const int shownBefore = windows();

            // Made before the click, so the write that the save click starts is the one the test
            // holds until release().
            HeldWorker held(w);
            QTest::mouseClick(s.view->findChild<QPushButton *>(s.save), Qt::LeftButton);
            if (road == escape) {
                QWidget *focus = QApplication::focusWidget();
                // Escape goes to the focus widget when it is inside the view, and otherwise to the
                // view itself. In the category case, type() left focus on categoryNameField, so
                // the key goes there.
                QTest::keyClick(focus && s.view->isAncestorOf(focus) ? focus : s.view.data(), Qt::Key_Escape);
            } else if (road == windowClose) {
                closeFromTheWindowSystem(s.view);
            } else {
                QTest::mouseClick(s.view->findChild<QPushButton *>(road), Qt::LeftButton);
            }
            // Two event-loop turns let a close or question posted during the first turn run before
            // the view is checked.
            processEvents();
            processEvents();
            // The QPointer must still be non-null and the view still visible while the write is
            // held.
            EXPECT_TRUE(s.view && s.view->isVisible());
            EXPECT_EQ(windows(), shownBefore) << "a question came up";

            held.release();
            // Once released, the record must show up in the store the case reads, a table count or
            // a preference.
            EXPECT_TRUE(pollUntil([&] { return c.stored(w); }));
            // With closesOnceStored true this waits until the view is null or hidden; with false
            // it waits until the view is visible, which it already is.
            EXPECT_TRUE(pollUntil([&] { return (s.view && s.view->isVisible()) != c.closesOnceStored; }));
        }
    }
}
