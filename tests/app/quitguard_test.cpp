/*
 * Tests the quit guard in two ways: its question text built from what is at stake, and a running
 * shell that receives the host's close requests. QuittingShop seeds the sample catalogue with the
 * rupee as the currency and can put the register's scanner listener on a test clock. It then
 * attaches a QuitGuard to its window. requestClose sends "closeRequested" over the window-events
 * channel, question() finds the visible quit dialog, and asks() waits for that dialog and compares
 * its text. A close that goes through only sets the window plug-in's destroyed flag, so one
 * fixture can take several requests in turn.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/quitguard.h"
#include "core/database/appdatabase.h"
#include "core/database/dbseeder.h"
#include "core/platform/methodchannel.h"
#include "core/platform/windowcontrol.h"
#include "core/widgets/scanner/scannerlistener.h"
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/localbackupservice.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingproviders.h"
#include "framefixture.h"
#include "manualscannerclock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The shell over the sample catalogue in rupees, with the quit guard listening as at start-up; the
// host's close requests are sent as the host's window plug-in sends them.
struct QuittingShop : FrameWindow
{
    // With `wedge`, the register's scanner listener runs on that clock.
    explicit QuittingShop(std::shared_ptr<ManualScannerClock> wedge = nullptr)
        : FrameWindow(1200, 700, true, true, [wedge](TestEnv &env) {
              // Both preferences are set before the app reads them, so every amount in a question
              // is drawn with ₹ and two decimals, the same text that rupees() builds.
              env.plugins().preferences.insert(CurrencyKeys::userOverride, true);
              env.plugins().preferences.insert(CurrencyKeys::selected, u"₹"_s);
              // The seeded catalogue supplies the codes the tests look up: IND001, IND006 and
              // DRINK001.
              await(DbSeeder::seed(*env.container().read(appDatabaseProvider)));
              // Only the shortcut test passes a clock; the other tests keep the listener the app
              // installs by itself.
              if (wedge) {
                  auto hook = std::make_shared<ScannerListenerHook>();
                  // Every scanner listener the register installs reads the test's clock, so the
                  // gap between two keys is whatever the test sets with advance(), whatever the
                  // real time.
                  hook->install = [wedge](QWidget *scope, ScannerListenerHook::OnScan onScan) -> QObject * {
                      return new ScannerListener(scope, std::move(onScan), ManualScannerClock::of(wedge));
                  };
                  env.container().overrideWith(scannerListenerHookProvider, hook);
              }
          })
    {
        // The guard is created after the set-up and parented to the window, which owns it and
        // deletes it.
        new QuitGuard(env.container(), env.container().read(windowControlProvider), window.get());
    }
    ~QuittingShop()
    {
        // A question left open (the shortcut test ends with one shown) is rejected before the
        // window goes, and processEvents lets the rejection finish.
        if (QDialog *open = question())
            open->reject();
        processEvents();
    }

    std::shared_ptr<BillingController> bill() { return env.container().read(billingControllerProvider); }
    Item item(const QString &code)
    {
        // The code must be one of the seeded items, because the first row of the result is taken
        // with no check for an empty list.
        return await(env.container().read(appDatabaseProvider)->run([code](Connection &c) {
            return c.items().select().where(Where(u"code = ?"_s, code)).orderBy(u"id"_s).limit(1).get().first();
        }));
    }
    void requestClose()
    {
        // The request arrives the way the host's window plug-in sends it; processEvents lets the
        // guard act on it before the caller checks anything.
        MethodChannel events(kWindowEventsChannel, &env.messenger());
        events.invokeMethod(u"closeRequested"_s);
        processEvents();
    }
    QDialog *question() const
    {
        // Only a visible dialog with this object name counts, so one that was closed but still
        // exists reads as no question.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == u"quitDialog" && top->isVisible())
                return qobject_cast<QDialog *>(top);
        return nullptr;
    }
    // Waits for the question and answers whether its text is `expected`.
    ::testing::AssertionResult asks(const QString &expected)
    {
        // The dialog may appear only after the guard has gathered what is at stake, so it is
        // polled for. On a mismatch the failure message shows the text that was actually asked.
        if (!pollUntil([&] { return question() != nullptr; }))
            return ::testing::AssertionFailure() << "no question";
        const QString text = question()->findChild<QLabel *>(u"quitDialogText"_s)->text();
        if (text != expected)
            return ::testing::AssertionFailure() << text.toStdString();
        return ::testing::AssertionSuccess();
    }
    // The plug-in only records that the window was destroyed; the window itself stays, which is
    // why the test clears the flag itself.
    bool destroyed() { return env.plugins().window.destroyed; }
};

// For example, 120 gives "₹120.00", matching the format in the questions.
QString rupees(double amount)
{
    return u"₹"_s + QString::number(amount, 'f', 2);
}

} // namespace

// The braces of each OpenWork give, in order: a number that is nonzero when a bill is open, that
// bill's total as text, the count of held bills, and a flag for unsaved shop-profile changes. With
// nothing at stake the question is empty. One held bill reads "bill" and three read "bills".
// Losses are joined by a comma and "and", and a running job adds a second sentence.
TEST(QuitGuard, QuestionSaysWhatAQuitLosesOrStops)
{
    using Job = QuitGuard::RunningJob;
    struct Case
    {
        OpenWork work;
        Job job;
        QString question;
    };
    const std::vector<Case> cases = {
        {{}, Job::none, QString()},
        {{2, u"₹120.00"_s, 0}, Job::none, u"Quit Zembira? The open bill (₹120.00) will be lost."_s},
        {{0, QString(), 1}, Job::none, u"Quit Zembira? 1 held bill will be lost."_s},
        {{0, QString(), 3}, Job::none, u"Quit Zembira? 3 held bills will be lost."_s},
        {{1, u"₹60.00"_s, 2}, Job::none, u"Quit Zembira? The open bill (₹60.00) and 2 held bills will be lost."_s},
        {{}, Job::backup, u"Quit Zembira? The backup that is running will be stopped."_s},
        {{}, Job::restore, u"Quit Zembira? The restore that is running will be stopped."_s},
        {{1, u"₹60.00"_s, 0},
         Job::backup,
         u"Quit Zembira? The open bill (₹60.00) will be lost. The backup that is running will be stopped."_s},
        {{0, QString(), 0, true}, Job::none, u"Quit Zembira? The unsaved changes to the shop profile will be lost."_s},
        {{0, QString(), 1, true},
         Job::none,
         u"Quit Zembira? 1 held bill and the unsaved changes to the shop profile will be lost."_s},
        {{1, u"₹60.00"_s, 2, true},
         Job::restore,
         u"Quit Zembira? The open bill (₹60.00), 2 held bills and the unsaved changes to the shop profile will be "
         u"lost. The restore that is running will be stopped."_s},
    };
    // The expected text is streamed into the failure so a failing case names itself.
    for (const Case &c : cases)
        EXPECT_EQ(QuitGuard::question(c.work, c.job), c.question) << c.question.toStdString();
}

TEST(QuitGuard, ClosesAtOnceWithNothingToLoseAndAsksAboutTheOpenBillAndHeldBills)
{
    QuittingShop w;
    // Nothing at stake (the register was never opened): the window closes without a word.
    w.requestClose();
    ASSERT_TRUE(pollUntil([&] { return w.destroyed(); }));
    EXPECT_EQ(w.question(), nullptr);
    // The same window goes on to the next request, so the recorded destroy is cleared by hand.
    w.env.plugins().window.destroyed = false;

    // An open bill: Esc cancels and the bill stays.
    const Item dosa = w.item(u"IND001"_s);
    ASSERT_TRUE(w.bill()->addItem(dosa));
    // The total is read after the add, so the expected question carries this item's price.
    const double first = w.bill()->state().total();
    w.requestClose();
    ASSERT_TRUE(w.asks(u"Quit Zembira? The open bill ("_s + rupees(first) + u") will be lost."_s));
    QTest::keyClick(w.question(), Qt::Key_Escape);
    processEvents();
    EXPECT_EQ(w.question(), nullptr);
    EXPECT_FALSE(w.destroyed());
    EXPECT_EQ(w.bill()->state().items.size(), 1);

    // Held bills alone.
    ASSERT_TRUE(w.bill()->holdCurrentBill(u"One"_s));
    ASSERT_TRUE(w.bill()->addItem(w.item(u"IND006"_s)));
    ASSERT_TRUE(w.bill()->holdCurrentBill(u"Two"_s));
    w.requestClose();
    ASSERT_TRUE(w.asks(u"Quit Zembira? 2 held bills will be lost."_s));
    w.question()->findChild<QPushButton *>(u"quitDialogCancel"_s)->click();
    processEvents();
    EXPECT_FALSE(w.destroyed());

    // Both: Enter answers Cancel, the button that holds the focus; Quit closes.
    ASSERT_TRUE(w.bill()->addItem(dosa));
    const double open = w.bill()->state().total();
    w.requestClose();
    ASSERT_TRUE(w.asks(u"Quit Zembira? The open bill ("_s + rupees(open) + u") and 2 held bills will be lost."_s));
    // The key goes to whichever widget has the focus, so a Quit button holding the focus would
    // close the window and fail the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    processEvents();
    EXPECT_EQ(w.question(), nullptr);
    EXPECT_FALSE(w.destroyed());
    w.requestClose();
    ASSERT_TRUE(w.asks(u"Quit Zembira? The open bill ("_s + rupees(open) + u") and 2 held bills will be lost."_s));
    w.question()->findChild<QPushButton *>(u"quitDialogConfirm"_s)->click();
    // The destroy may come after the click returns, so it is polled for.
    EXPECT_TRUE(pollUntil([&] { return w.destroyed(); }));
}

TEST(QuitGuard, ARunningBackupIsNamedAndAFinishedOneAsksNothing)
{
    QuittingShop w;
    auto local = w.env.container().read(localBackupServiceProvider);
    auto backups = w.env.container().read(backupActivityProvider);
    std::shared_ptr<BackupUi> noScreen;
    // An empty BackupUi pointer runs the backup with no screen of its own. isBackingUp is checked
    // at once, which shows the backup is under way as soon as createBackup returns.
    auto running = local->createBackup(noScreen);
    ASSERT_TRUE(backups->isBackingUp());
    w.requestClose();
    ASSERT_TRUE(w.asks(u"Quit Zembira? The backup that is running will be stopped."_s));
    QTest::keyClick(w.question(), Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(w.destroyed());

    // This waits up to 30 seconds for the backup to end; once it has, a close request asks
    // nothing.
    ASSERT_TRUE(pollUntil([&] { return !backups->isBackingUp(); }, std::chrono::seconds(30)));
    w.requestClose();
    ASSERT_TRUE(pollUntil([&] { return w.destroyed(); }));
    EXPECT_EQ(w.question(), nullptr);
}

// The host's Quit (Control+Q) pressed just after a "+" on a bill line: the question names the bill
// with the "+" done, as it was typed first.
TEST(QuitGuard, QuitByItsShortcutNamesTheBillAfterTheKeysTypedBeforeIt)
{
    auto wedge = std::make_shared<ManualScannerClock>();
    QuittingShop w(wedge);
    w.window->activateWindow();
    // Key clicks go to the window handle, so the window must be active before any key counts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    w.router->go(u"/billing"_s);
    const Item cola = w.item(u"DRINK001"_s);
    // With two units of one item, the cart has the single line the poll below waits for.
    ASSERT_TRUE(w.bill()->addItemUnits(cola, 2));
    const double two = w.bill()->state().total();
    QListView *lines = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        lines = w.find<QListView>(u"cartLines"_s);
        return lines && lines->isVisible() && lines->model()->rowCount() == 1;
    }));
    const QRect line = lines->visualRect(lines->model()->index(0, 0));
    // A click 8 pixels below the line's top gives the focus to the list, where a "+" acts on the
    // line.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(line.center().x(), line.top() + 8));
    processEvents();
    ASSERT_EQ(QApplication::focusWidget(), lines);

    // As the host's menu: Quit closes the window, and the close comes to the guard as a request.
    auto *quit = new QAction(w.window.get());
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    w.window->addAction(quit);
    MethodChannel events(kWindowEventsChannel, &w.env.messenger());
    QObject::connect(quit, &QAction::triggered, w.window.get(),
                     [&events] { events.invokeMethod(u"closeRequested"_s); });
    // The 1000 ms pause sets "+" apart from any earlier keys, and Ctrl+Q follows it 40 ms later.
    wedge->advance(1000);
    QTest::keyClick(w.window->windowHandle(), Qt::Key_Plus, Qt::ShiftModifier);
    wedge->advance(40);
    QTest::keyClick(w.window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    processEvents();
    // The price of one unit is two / 2, and the "+" makes three units. For example, if two units
    // come to ₹80.00, the question names ₹120.00.
    ASSERT_TRUE(w.asks(u"Quit Zembira? The open bill ("_s + rupees(two / 2 * 3) + u") will be lost."_s));
    EXPECT_EQ(w.bill()->state().items.first().quantity, 3);
}
