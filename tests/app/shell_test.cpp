/*
 * Drives the application shell through a test window fixture: rail and bottom-bar navigation,
 * selection highlighting, the customer-module switch, theme toggling, the printer status bar and
 * the follow-ups that run after the first frame. Three spy subclasses override the printer, update
 * and backup notifiers' coroutines to count calls. They are put into the dependency container
 * through the fixture's configuration callback before the shell is built. Each test clicks widgets
 * found by object name, then reads the router's location, the shell's selected index or provider
 * state. It polls with pollUntil where the effect arrives later.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <QTest>

#include "app/shell/navitems.h"
#include "app/shell/navrail.h"
#include "app/shell/printerstatusbar.h"
#include "app/startupfollowups.h"
#include "features/backup/domain/backupscheduler.h"
#include "features/printing/domain/printerstatus.h"
#include "features/settings/domain/updatenotifier.h"
#include "framefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Counts USB-session checks without doing any work. It counts disconnects but still runs the base
// disconnect, so the state changes that follow from it (the bar hiding, auto-connect held by the
// user) still happen.
class SpyPrinterStatus : public PrinterStatusNotifier
{
public:
    int usbChecks = 0;
    int disconnects = 0;
    QCoro::Task<> ensureUsbSessionActive() override
    {
        ++usbChecks;
        co_return;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        co_await PrinterStatusNotifier::disconnect();
    }
};

// Answers each update check with whatever state the test put in answer, so the settings badge
// follows from that state; checks records how many times the shell asked.
class SpyUpdate : public UpdateNotifier
{
public:
    int checks = 0;
    UpdateState answer;
    QCoro::Task<> checkForUpdate() override
    {
        ++checks;
        setState(answer);
        co_return;
    }
};

// Counts due-checks without running any backup.
class SpyBackup : public BackupScheduler
{
public:
    int checks = 0;
    QCoro::Task<> checkAndRunIfDue() override
    {
        ++checks;
        co_return;
    }
};

// Looks up a navigation button by object name; tests compare the result with nullptr to show a
// button is absent.
NavButton *navButton(FrameWindow &w, const QString &name)
{
    return w.find<NavButton>(name);
}
} // namespace

TEST(NavItems, IndexForLocation)
{
    // Each case is a path, whether the customer module is visible, and the expected index. With
    // customers hidden, every later entry moves down by one (settings 6 to 5). A sub-path such as
    // /quotations/create shares its list's index, and unknown paths, /printer-settings included,
    // fall back to 0, the dashboard.
    const std::vector<std::tuple<QString, bool, int>> cases = {
        {u"/dashboard"_s, true, 0},  {u"/billing"_s, true, 1},          {u"/items"_s, true, 2},
        {u"/reports"_s, true, 3},    {u"/quotations"_s, true, 4},       {u"/quotations/create"_s, true, 4},
        {u"/customers"_s, true, 5},  {u"/settings"_s, true, 6},         {u"/support"_s, true, 7},
        {u"/customers"_s, false, 4}, {u"/settings"_s, false, 5},        {u"/support"_s, false, 6},
        {u"/nowhere"_s, true, 0},    {u"/printer-settings"_s, true, 0},
    };
    for (const auto &[path, visible, index] : cases)
        EXPECT_EQ(navIndexForLocation(path, visible), index) << path.toStdString() << visible;
    // Eight items with customers shown and seven without; index 5 of the shorter list is settings,
    // matching the shifted index above.
    EXPECT_EQ(navItems(true).size(), 8);
    EXPECT_EQ(navItems(false).size(), 7);
    EXPECT_EQ(navItems(false).at(5).route, u"/settings"_s);
}

TEST(ShellLayout, NavigatesByRailAndIgnoresTheCurrentItem)
{
    FrameWindow w;
    ShellLayout *shell = w.shell();
    QTest::mouseClick(navButton(w, u"nav_inventory"_s), Qt::LeftButton);
    EXPECT_EQ(w.router->location(), u"/items"_s);
    EXPECT_EQ(shell->selectedIndex(), 2);
    EXPECT_TRUE(navButton(w, u"nav_inventory"_s)->isSelectedItem());

    // QPointer goes null if the page is deleted, so a second click that rebuilt the page would
    // make the comparison fail.
    QPointer<QWidget> page = w.router->shellPage();
    QTest::mouseClick(navButton(w, u"nav_inventory"_s), Qt::LeftButton); // already current: nothing
    EXPECT_EQ(w.router->shellPage(), page.data());

    // "Estimates" on the estimate builder goes to the list.
    w.router->go(u"/quotations/create"_s);
    // The create sub-route still highlights Estimates at index 4. Clicking it is not ignored as
    // current, because the location differs from the list's route.
    EXPECT_EQ(shell->selectedIndex(), 4);
    QTest::mouseClick(navButton(w, u"nav_estimates"_s), Qt::LeftButton);
    EXPECT_EQ(w.router->location(), u"/quotations"_s);

    // A location outside the table highlights the dashboard.
    shell->setLocation(u"/elsewhere"_s);
    EXPECT_EQ(shell->selectedIndex(), 0);
}

TEST(ShellLayout, HiddenCustomerModule)
{
    // Built with the customer module off: no customers button exists, and settings and support
    // take indices 5 and 6.
    FrameWindow w(1200, 700, true, false);
    ShellLayout *shell = w.shell();
    EXPECT_EQ(navButton(w, u"nav_customers"_s), nullptr);
    w.router->go(u"/settings"_s);
    EXPECT_EQ(shell->selectedIndex(), 5);
    w.router->go(u"/support"_s);
    EXPECT_EQ(shell->selectedIndex(), 6);

    // A shell shown at "/customers" (reached before the switch went off) highlights Estimates,
    // then moves to the dashboard.
    w.env.container().read(customerModuleVisibleProvider)->setState(true);
    w.router->go(u"/customers"_s);
    w.env.container().read(customerModuleVisibleProvider)->setState(false);
    EXPECT_EQ(shell->selectedIndex(), 4);
    ASSERT_TRUE(pollUntil([&] { return w.router->location() == u"/dashboard"_s; }));
}

TEST(ShellLayout, RailExtendsAndTogglesTheTheme)
{
    FrameWindow w;
    ShellLayout *shell = w.shell();
    // The menu button's tooltip names the action it will take, so it changes from Expand to
    // Collapse once the rail is extended.
    auto *menu = w.find<QWidget>(u"railMenuButton"_s);
    EXPECT_EQ(menu->toolTip(), u"Expand"_s);
    QTest::mouseClick(menu, Qt::LeftButton);
    EXPECT_TRUE(shell->isRailExtended());
    EXPECT_EQ(menu->toolTip(), u"Collapse"_s);
    // The rail's width changes over time, so the test polls until it reaches
    // NavRail::extendedWidth instead of reading it right after the click.
    ASSERT_TRUE(pollUntil([&] { return w.find<QWidget>(u"navRail"_s)->width() == NavRail::extendedWidth; }));
    EXPECT_EQ(w.find<QLabel>(u"themeCaption"_s)->text(), u"Light"_s);

    // The provider state and caption change during the click, but the isDarkMode preference is
    // written later and is polled.
    QTest::mouseClick(w.find<QWidget>(u"themeToggle"_s), Qt::LeftButton);
    EXPECT_TRUE(w.env.container().read(themeModeProvider)->state());
    EXPECT_EQ(w.find<QLabel>(u"themeCaption"_s)->text(), u"Dark"_s);
    ASSERT_TRUE(pollUntil([&] { return w.env.plugins().preferences.value(u"isDarkMode"_s) == QVariant(true); }));
}

// The shell is made before it is placed in its window; a wide window's first frame lays out none
// of the narrow window's bottom bar.
TEST(ShellLayout, AWideWindowLaysOutNoneOfTheBottomBar)
{
    FrameWindow w;
    auto *bar = w.find<QWidget>(u"bottomNavBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    // WA_Resized is set once a widget has been given a size, so its absence on the bar and on each
    // of its buttons shows no layout pass reached them.
    EXPECT_FALSE(bar->testAttribute(Qt::WA_Resized));
    for (auto *button : bar->findChildren<NavButton *>())
        EXPECT_FALSE(button->testAttribute(Qt::WA_Resized)) << button->objectName().toStdString();
    EXPECT_TRUE(w.find<QWidget>(u"navRail"_s)->isVisible());
}

TEST(ShellLayout, CompactLayoutWithBottomBarAndMoreSheet)
{
    // At 600 wide the shell uses its compact layout, with a bottom bar instead of the rail;
    // resizing to 1000 wide later leaves it.
    FrameWindow w(600, 700);
    ShellLayout *shell = w.shell();
    EXPECT_TRUE(shell->isCompactLayout());
    EXPECT_FALSE(w.find<QWidget>(u"navRail"_s)->isVisible());
    EXPECT_TRUE(w.find<QWidget>(u"bottomNavBar"_s)->isVisible());

    QTest::mouseClick(navButton(w, u"bottom_stock"_s), Qt::LeftButton);
    EXPECT_EQ(w.router->location(), u"/items"_s);

    QTest::mouseClick(navButton(w, u"bottom_more"_s), Qt::LeftButton);
    auto *sheet = w.find<QWidget>(u"moreSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(navButton(w, u"more_customers"_s), nullptr);
    QTest::mouseClick(navButton(w, u"more_settings"_s), Qt::LeftButton);
    // The navigation chosen in the sheet lands only after pending events are processed.
    processEvents();
    EXPECT_EQ(w.router->location(), u"/settings"_s);
    EXPECT_TRUE(navButton(w, u"bottom_more"_s)->isSelectedItem()); // index 6 highlights "More"
    EXPECT_FALSE(navButton(w, u"bottom_home"_s)->isSelectedItem());

    shell->openMoreSheet();
    QTest::mouseClick(navButton(w, u"moreThemeToggle"_s), Qt::LeftButton);
    EXPECT_TRUE(w.env.container().read(themeModeProvider)->state());

    // Widening the window brings the rail back.
    w.resize(1000, 700);
    // The resize alone switches the layout back; no event processing is needed before these
    // checks.
    EXPECT_FALSE(shell->isCompactLayout());
    EXPECT_TRUE(w.find<QWidget>(u"navRail"_s)->isVisible());
    EXPECT_FALSE(w.find<QWidget>(u"bottomNavBar"_s)->isVisible());
}

TEST(ShellLayout, PrinterBarAndUsbSessionOnEveryArrivalAtBilling)
{
    auto spy = std::make_shared<SpyPrinterStatus>();
    // The spy replaces the printer status provider before the shell is built, so the bar and the
    // billing arrival both reach it.
    FrameWindow w(1200, 700, true, true, [&](TestEnv &env) {
        env.container().overrideWith(printerStatusProvider, std::static_pointer_cast<PrinterStatusNotifier>(spy));
    });

    EXPECT_FALSE(w.find<QWidget>(u"printerStatusBar"_s)->isVisible());
    PrinterStatus s;
    s.isConnected = true;
    s.type = PrinterConnectionType::usb;
    spy->setState(s);
    auto *bar = w.find<QWidget>(u"printerStatusBar"_s);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(w.find<QLabel>(u"printerStatusText"_s)->property("fullText"), QVariant(u"Printer · USB connected"_s));

    // USB checks follow arrivals at the /billing path. The first go counts, a change of query on
    // the same path does not, and leaving for /items then returning counts again, giving 2.
    w.router->go(u"/billing"_s);
    w.router->go(u"/billing?quotation=4"_s); // same path: not a new arrival
    w.router->go(u"/items"_s);
    w.router->go(u"/billing"_s);
    EXPECT_EQ(spy->usbChecks, 2);

    QTest::mouseClick(w.find<QWidget>(u"printerDisconnect"_s), Qt::LeftButton);
    EXPECT_EQ(spy->disconnects, 1);
    // The user's own disconnect: the saved USB printer is not connected again behind the user's back.
    EXPECT_TRUE(spy->autoConnectHeldByUser());
    EXPECT_FALSE(bar->isVisible());
}

TEST(PrinterStatusBar, Text)
{
    // Builds a connected status with the given type, saved name and activity.
    auto status = [](PrinterConnectionType type, std::optional<QString> name, std::optional<QString> activity) {
        PrinterStatus s;
        s.type = type;
        s.savedName = std::move(name);
        s.printActivity = std::move(activity);
        s.isConnected = true;
        return s;
    };
    // Type none reads as USB, and a missing or empty saved name falls back to "Printer". An
    // activity takes the place of "connected" as the last segment.
    EXPECT_EQ(printerStatusText(status(PrinterConnectionType::none, std::nullopt, std::nullopt)),
              u"Printer · USB connected"_s);
    EXPECT_EQ(printerStatusText(status(PrinterConnectionType::bluetooth, u"TM-20"_s, std::nullopt)),
              u"TM-20 · Bluetooth connected"_s);
    EXPECT_EQ(printerStatusText(status(PrinterConnectionType::usb, u""_s, u"Printing receipt…"_s)),
              u"Printer · USB · Printing receipt…"_s);
}

// Counts the paints a widget has been given.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts paint events and returns the base filter's answer, so every event still reaches the
    // shell as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

TEST(ShellLayout, FirstFrameFollowUpsWaitForThePaint)
{
    // Showing comes before painting; the follow-ups (tour check, font warm-up, timers) must not
    // run in between and hold the first frame up.
    TestEnv env;
    // The completed-tour flag keeps the spotlight tour out of this window, leaving only the
    // ordinary follow-ups.
    env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
    QWidget window;
    window.resize(1200, 700);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is put together by hand instead of with the fixture, so the paint counter can be
    // installed before the first show.
    auto router = env.container().watch(appRouterProvider, &window);
    layout->addWidget(router->view());
    auto *shell = dynamic_cast<ShellLayout *>(router->shell());
    ASSERT_NE(shell, nullptr);
    PaintCounter counter;
    shell->installEventFilter(&counter);
    // -1 means firstFrameShown has not fired. The handler records how many paints the shell had
    // received by then, which must be at least one.
    int paintsAtFollowUps = -1;
    QObject::connect(shell, &ShellLayout::firstFrameShown, shell, [&] { paintsAtFollowUps = counter.paints; });
    window.show();
    ASSERT_TRUE(pollUntil([&] { return paintsAtFollowUps >= 0; }));
    EXPECT_GE(paintsAtFollowUps, 1);
    shell->removeEventFilter(&counter);
}

TEST(ShellLayout, FollowUpsAfterTheFirstFrameAndTheSettingsBadge)
{
    // The short delays are in force while the window and its shell are built. They are set to 3000
    // and 8000 again before the tests that follow.
    StartupFollowUps::setDelays(30, 60);
    auto update = std::make_shared<SpyUpdate>();
    // hasUpdate makes each check produce a state that shows a badge on the settings button.
    update->answer.hasUpdate = true;
    auto backup = std::make_shared<SpyBackup>();
    FrameWindow w(1200, 700, true, true, [&](TestEnv &env) {
        env.container().overrideWith(updateProvider, std::static_pointer_cast<UpdateNotifier>(update));
        env.container().overrideWith(backupSchedulerProvider, std::static_pointer_cast<BackupScheduler>(backup));
    });
    StartupFollowUps::setDelays(3000, 8000);
    ASSERT_TRUE(pollUntil([&] { return update->checks == 1 && backup->checks == 1; }));
    auto *settings = navButton(w, u"nav_settings"_s);
    EXPECT_TRUE(settings->hasBadge());

    // Marking the state dismissed hides the badge at once. The event processing that follows shows
    // that no second update check comes.
    UpdateState dismissed = update->state();
    dismissed.dismissed = true;
    update->setState(dismissed);
    EXPECT_FALSE(settings->hasBadge());
    processEvents();
    EXPECT_EQ(update->checks, 1); // once per shell
}
