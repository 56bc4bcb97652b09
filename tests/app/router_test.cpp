/*
 * Checks how locations are parsed into query arguments and how the app router moves between pages.
 * The RouteArgs test reads quotation, fromCart and category values straight from
 * RouteMatch::parse. The AppRouter tests drive a FrameWindow's router with go, push, pop and
 * pushForResult, then check the shell, the pages stacked above it and the pages that get replaced.
 * QPointer and pollUntil let the tests see a page removed in a later turn of the event loop. The
 * last test builds a router from its own two routes to show a page taking a new query in place.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "core/router/routematch.h"
#include "core/widgets/turnqueue.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/settings/presentation/settingsscreen.h"
#include "framefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Tells of each repaint a window is asked for.
class RepaintSeen : public QObject
{
    Q_OBJECT
public:
    // Installs itself as the window's event filter, so each event sent to the window passes
    // through eventFilter first.
    explicit RepaintSeen(QWidget *window) { window->installEventFilter(this); }
signals:
    void seen();

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // UpdateRequest is the event Qt sends when a window is about to repaint, so seen fires
        // once per repaint turn.
        if (event->type() == QEvent::UpdateRequest)
            emit seen();
        // Returning false lets the event go on, so the window still repaints.
        return false;
    }
};
} // namespace

TEST(RouteArgs, QueryParameters)
{
    struct Case
    {
        QString location;
        std::optional<qint64> quotation;
        bool fromCart;
        bool backup;
    };
    // Each row gives a location and the three values expected from it. Only a whole number is
    // taken as a quotation, so "12.5" and "abc" give none. fromCart counts only the exact text
    // "1", not "true" or "01". The category must match "backup" with the same case.
    const std::vector<Case> cases = {
        {u"/billing?quotation=12"_s, 12, false, false},
        {u"/billing?quotation=abc"_s, std::nullopt, false, false},
        {u"/billing?quotation=12.5"_s, std::nullopt, false, false},
        {u"/billing"_s, std::nullopt, false, false},
        {u"/quotations/create?fromCart=1"_s, std::nullopt, true, false},
        {u"/quotations/create?fromCart=true"_s, std::nullopt, false, false},
        {u"/quotations/create?fromCart=01"_s, std::nullopt, false, false},
        {u"/settings?category=backup"_s, std::nullopt, false, true},
        {u"/settings?category=Backup"_s, std::nullopt, false, false},
        {u"/settings?category=general&x=1"_s, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        const RouteMatch m = RouteMatch::parse(c.location);
        // Streaming the location names the failing row in gtest's message.
        EXPECT_EQ(RouteArgs::quotationId(m), c.quotation) << c.location.toStdString();
        EXPECT_EQ(RouteArgs::fromCart(m), c.fromCart) << c.location.toStdString();
        EXPECT_EQ(RouteArgs::settingsBackupCategory(m), c.backup) << c.location.toStdString();
    }
    // The query is split off, so the path alone is "/billing".
    EXPECT_EQ(RouteMatch::parse(u"/billing?quotation=3"_s).path, u"/billing"_s);
}

TEST(AppRouter, StartsAtTheDashboardInsideTheShell)
{
    FrameWindow w;
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
    ASSERT_NE(w.shell(), nullptr);
    EXPECT_EQ(w.shell()->location(), u"/dashboard"_s);
    EXPECT_EQ(w.router->currentPage()->objectName(), u"dashboardScreen"_s);
    EXPECT_TRUE(w.shell()->isVisible());
}

TEST(AppRouter, InnerRoutesReadTheirQueryAndReplaceEachOther)
{
    FrameWindow w;
    // A QPointer turns null once its widget is deleted, which lets the test see when the dashboard
    // is taken down.
    QPointer<QWidget> dashboard = w.router->shellPage();
    w.router->go(u"/billing?quotation=12"_s);
    auto *billing = qobject_cast<BillingScreen *>(w.router->shellPage());
    ASSERT_TRUE(billing);
    EXPECT_EQ(billing->quotationId(), 12);
    // Polled because the replaced page is deleted in a later turn, not inside go.
    EXPECT_TRUE(pollUntil([&] { return dashboard.isNull(); })); // replaced, not stacked
    EXPECT_EQ(w.shell()->location(), u"/billing"_s);

    w.router->go(u"/billing?quotation=abc"_s);
    // billing still points to the live register, so the router updated this page instead of making
    // a new one.
    EXPECT_EQ(billing->quotationId(), std::nullopt); // the same register, told the new location
    w.router->go(u"/quotations/create?fromCart=1"_s);
    EXPECT_TRUE(w.router->shellPage()->property("fromCart").toBool());
    EXPECT_EQ(w.shell()->location(), u"/quotations/create"_s);
    w.router->go(u"/quotations/create?fromCart=true"_s);
    EXPECT_FALSE(w.router->shellPage()->property("fromCart").toBool());
    w.router->go(u"/settings?category=backup"_s);
    auto *settings = qobject_cast<SettingsScreen *>(w.router->shellPage());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->selectedTab(), SettingsScreen::backupSync);
    w.router->go(u"/settings?category=other"_s);
    EXPECT_EQ(qobject_cast<SettingsScreen *>(w.router->shellPage()), settings); // told, not rebuilt
}

// A replaced page is taken down after the window has repainted with the page in its place: a page
// with charts and lists takes milliseconds to go, which would hold the new page's first paint back.
TEST(AppRouter, AReplacedPageGoesAfterTheRepaintThatShowsTheNextOne)
{
    FrameWindow w;
    QPointer<QWidget> dashboard = w.router->shellPage();
    std::optional<bool> oldPageAtTheRepaint;
    // Listens for repaints of the top-level window that the router's pages sit in.
    RepaintSeen repainted(w.window.get());
    // Asked for in a turn of the loop, as a click on the rail asks for it.
    QMetaObject::invokeMethod(
        w.router.get(),
        [&] {
            w.router->go(u"/items"_s);
            // Connected after go and fired once, this records whether the dashboard still existed
            // at the first repaint that shows the new page.
            QObject::connect(
                &repainted, &RepaintSeen::seen, &repainted, [&] { oldPageAtTheRepaint = !dashboard.isNull(); },
                Qt::SingleShotConnection);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(pollUntil([&] { return oldPageAtTheRepaint.has_value(); }));
    // true: the old page outlived the repaint that showed its replacement.
    EXPECT_TRUE(*oldPageAtTheRepaint);
    EXPECT_TRUE(pollUntil([&] { return dashboard.isNull(); }));
}

TEST(AppRouter, AReplacedPageRunsNoneOfItsWaitingBuildingSteps)
{
    FrameWindow w;
    QPointer<QWidget> dashboard = w.router->shellPage();
    bool ran = false;
    // The queue has the dashboard as its parent, so it is deleted along with the page. The step
    // added next must not run after that.
    auto *building = new TurnQueue(dashboard);
    building->add([&] { ran = true; });
    w.router->go(u"/items"_s);
    ASSERT_TRUE(pollUntil([&] { return dashboard.isNull(); }));
    EXPECT_FALSE(ran);
}

TEST(AppRouter, Redirects)
{
    FrameWindow w;
    w.router->go(u"/cloud-sync"_s);
    EXPECT_EQ(w.router->location(), u"/settings?category=backup"_s);
    auto *settings = qobject_cast<SettingsScreen *>(w.router->shellPage());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->selectedTab(), SettingsScreen::backupSync);

    w.router->go(u"/customers"_s);
    EXPECT_EQ(w.router->location(), u"/customers"_s);

    FrameWindow hidden(1200, 700, true, false);
    hidden.router->go(u"/billing"_s);
    hidden.router->go(u"/customers?x=1"_s);
    // Neither location is kept in this fixture setup: both end at /dashboard.
    EXPECT_EQ(hidden.router->location(), u"/dashboard"_s);
}

TEST(AppRouter, PagesAboveTheShellCoverItUntilClosed)
{
    FrameWindow w;
    w.router->go(u"/items"_s);
    w.router->push(u"/printer-settings"_s);
    // Lets the pushed page build and lay out before its title and the rail's visibility are read.
    processEvents();
    EXPECT_EQ(w.router->location(), u"/printer-settings"_s);
    EXPECT_EQ(w.currentTitle(), u"Printer Settings"_s);
    EXPECT_FALSE(w.find<QWidget>(u"navRail"_s)->isVisible());
    EXPECT_EQ(w.shell()->location(), u"/items"_s); // the shell stays below

    // The page's own back button closes it.
    auto *back = w.router->currentPage()->findChild<QPushButton *>(u"pageBack"_s);
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(w.router->location(), u"/items"_s);
    EXPECT_TRUE(w.find<QWidget>(u"navRail"_s)->isVisible());

    // Going to a page inside the shell closes every page above it.
    w.router->push(u"/returns"_s);
    w.router->push(u"/table-management"_s);
    // Each push adds one page above the shell, so two pushes give 2.
    EXPECT_EQ(w.router->pagesAboveShell(), 2);
    w.router->go(u"/reports"_s);
    EXPECT_EQ(w.router->pagesAboveShell(), 0);
    EXPECT_EQ(w.router->location(), u"/reports"_s);
}

TEST(AppRouter, UnknownLocationShowsTheErrorPage)
{
    FrameWindow w;
    w.router->go(u"/no-such-page?x=1"_s);
    processEvents();
    QWidget *page = w.router->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), u"routerErrorPage"_s);
    // The error text names the location that was not found, without its query.
    EXPECT_TRUE(page->findChild<QLabel *>(u"routerErrorText"_s)->text().contains(u"/no-such-page"_s));
    QTest::mouseClick(page->findChild<QPushButton *>(u"routerErrorHome"_s), Qt::LeftButton);
    processEvents();
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
    EXPECT_EQ(w.router->pagesAboveShell(), 0);
}

TEST(AppRouter, PushedPageClosesWithAResult)
{
    FrameWindow w;
    QVariant result;
    bool done = false;
    auto wait = [&]() -> QCoro::Task<> {
        // The coroutine waits here until the pushed page is popped, then takes the value passed to
        // pop as its result.
        result = co_await w.router->pushForResult(u"/quotations/create"_s);
        done = true;
    };
    // Holding the task keeps the coroutine's frame alive until it finishes.
    auto waiting = wait();
    processEvents();
    // The shell's own location shows the pushed route, so this route opens inside the shell and
    // not above it.
    EXPECT_EQ(w.shell()->location(), u"/quotations/create"_s);
    EXPECT_TRUE(w.router->canPop());
    w.router->pop(true);
    ASSERT_TRUE(pollUntil([&] { return done; }));
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(w.shell()->location(), u"/dashboard"_s); // back on the page below
    EXPECT_FALSE(w.router->canPop());
}

namespace {
// A page that takes a new query of its own route in place.
class KeepingPage : public QWidget, public RoutedPage
{
public:
    QString lastQuery;
    // Returning true tells the router this page has taken the new match itself, so it is kept
    // instead of rebuilt.
    bool updateRoute(const RouteMatch &match) override
    {
        lastQuery = match.query.toString();
        return true;
    }
};
} // namespace

TEST(AppRouter, APageMayKeepItsStateWhenOnlyTheQueryChanges)
{
    TestEnv env;
    QList<RouteDefinition> routes = {
        {u"/dashboard"_s, true, [](ProviderContainer &, const RouteMatch &) { return new QWidget; }},
        {u"/settings"_s, true, [](ProviderContainer &, const RouteMatch &) { return new KeepingPage; }},
    };
    // The router is given "/" as its start location and ends up at /dashboard, as the next check
    // shows.
    AppRouter router(env.container(), routes, u"/"_s);
    // The unique_ptr takes ownership of the router's view and deletes it when the test ends.
    std::unique_ptr<QWidget> view(router.view());
    EXPECT_EQ(router.location(), u"/dashboard"_s);
    router.go(u"/settings"_s);
    QWidget *first = router.shellPage();
    router.go(u"/settings?category=backup"_s);
    // The same widget stays: only the query changed and updateRoute accepted it.
    EXPECT_EQ(router.shellPage(), first);
    EXPECT_EQ(static_cast<KeepingPage *>(first)->lastQuery, u"category=backup"_s);
    EXPECT_EQ(router.location(), u"/settings?category=backup"_s);
}

#include "router_test.moc"
