#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "app/screendeps.h"
#include "core/database/appdatabase.h"
#include "core/look/apptheme.h"
#include "core/router/routerpages.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appsnackbar.h"
#include "core/widgets/turnqueue.h"
#include "features/dashboard/domain/dashboardstats.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/reports/presentation/analyticstabs.h"
#include "features/reports/presentation/billpdfdialog.h"
#include "features/reports/presentation/charts/deferredchartview.h"
#include "features/reports/presentation/customexportdialog.h"
#include "features/reports/presentation/reportexportmenu.h"
#include "features/reports/presentation/reportsscreen.h"
#include "features/reports/presentation/reportwidgets.h"
#include "appliedlook.h"
#include "fakeshare.h"
#include "reportstestutil.h"
#include "testshop.h"
#include "ziptestutil.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A shop with a window: the screen under test in a host that carries the bottom messages.
struct ScreenShop : TestShop
{
    // The keys of the cards the reports screens opened here fill, in the order they land (kept
    // beyond the window, whose screens may still tell of a card as they go).
    QStringList landed;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    AppMessenger *messenger = new AppMessenger(host.get());
    FakeShare share{plugins()};

    ScreenShop() : TestShop({.catalogue = Catalogue::none, .standingClock = false, .fakePrinters = false})
    {
        // A chosen symbol: the holder then writes nothing while it loads, so no write of it is
        // still under way when the test ends.
        plugins().preferences.insert(u"currency_user_override"_s, true);
        plugins().preferences.insert(u"selected_currency"_s, u"$"_s);
        messenger->makeAppWide();
        host->resize(1200, 800);
        // Settled settings, so that no late load of them rebuilds a screen mid-test.
        await(container().read(currencyProvider)->whenLoaded());
        await(container().read(themeModeProvider)->whenLoaded());
        processEvents();
    }
    template <class W> W *mount(W *screen)
    {
        auto *layout = new QGridLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        host->show();
        return screen;
    }
    DashboardScreen *openDashboard() { return mount(new DashboardScreen(dashboardScreenDeps(container()))); }
    // The screen shown in the host, its header made and shown (a few turns after the screen shows).
    ReportsScreen *openReports()
    {
        auto *screen = mount(watch(new ReportsScreen(reportsDeps(container()))));
        EXPECT_TRUE(headerShown(screen));
        return screen;
    }
    static bool headerShown(ReportsScreen *screen)
    {
        return pollUntil([screen] {
            auto *header = screen->findChild<QWidget *>(u"reportsHeader"_s);
            return header && header->isVisible();
        });
    }
    // The turns after the screen showed, up to the one that made its header (its views, in a later
    // turn): true when it was made.
    static bool headerMade(ReportsScreen *screen)
    {
        return madeInATurn([screen] { return screen->findChild<QWidget *>(u"reportsHeader"_s) != nullptr; });
    }
    static bool viewsMade(ReportsScreen *screen)
    {
        return madeInATurn([screen] { return screen->findChild<QTabBar *>() != nullptr; });
    }
    static bool madeInATurn(const std::function<bool()> &made)
    {
        for (int turn = 0; turn < 500; ++turn) {
            if (made())
                return true;
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return false;
    }
    // The screen made and shown as a page of a window already on screen, as the router shows it,
    // with no event handled since; null if the window never came on screen.
    ReportsScreen *showReportsInAWindowOnScreen()
    {
        auto *pages = new QGridLayout(host.get());
        pages->setContentsMargins(0, 0, 0, 0);
        host->show();
        if (!QTest::qWaitForWindowExposed(host.get()))
            return nullptr;
        processEvents();
        auto *screen = watch(new ReportsScreen(reportsDeps(container())));
        pages->addWidget(screen);
        screen->show();
        return screen;
    }
    // Notes in `landed` the cards the screen fills.
    ReportsScreen *watch(ReportsScreen *screen)
    {
        QObject::connect(screen, &ReportsScreen::cardLoaded, screen, [this](const QString &key) { landed << key; });
        return screen;
    }
    // The ten cards of an analytics load have landed since `landed` was last cleared.
    bool allCardsLanded()
    {
        return pollUntil([this] { return landed.size() >= 10; });
    }
    // `count` items, each in a category of its own and sold once in the last minutes.
    void sellOnePerCategory(int count)
    {
        for (int i = 0; i < count; ++i) {
            const Item item = addItem(u"Item %1"_s.arg(i), 5.0, {.category = addCategory(u"Category %1"_s.arg(i))});
            addBill({QDateTime::currentDateTime().addSecs(-60 * (i + 1)),
                     10.0,
                     u"Cash"_s,
                     {{.name = item.name, .total = 10.0, .itemId = item.id}}});
        }
    }
    QString message() const { return messenger->currentMessage(); }
};

QString labelText(QWidget *root, const QString &name)
{
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

TEST(DashboardScreenTest, FiguresLayoutAndRefresh)
{
    ScreenShop shop;
    const qint64 cat = shop.addCategory(u"General"_s);
    shop.addItem(u"low"_s, 5.0, {.category = cat, .stock = 2});
    // Earlier today, also when the test runs in the first minutes after midnight.
    const QDateTime earlier = std::max(QDateTime::currentDateTime().addSecs(-120), QDate::currentDate().startOfDay());
    shop.addBill({earlier, 40.0});
    auto *screen = shop.openDashboard();
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QWidget *>(u"dashboardContent"_s) != nullptr; }));
    EXPECT_EQ(labelText(screen, u"statTodaySalesValue"_s), u"$40.00"_s);
    EXPECT_EQ(labelText(screen, u"statBillsTodayValue"_s), u"1"_s);
    EXPECT_EQ(labelText(screen, u"statLowStockValue"_s), u"1"_s);
    EXPECT_NE(screen->findChild<QWidget *>(u"dailySalesLineChart"_s), nullptr);
    auto *print = screen->findChild<QToolButton *>(u"printBill1"_s);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->accessibleName(), u"Print Bill"_s);

    // The break at 900 pixels inside the padding (20 on each side at this width).
    auto cardsInOneRow = [&] {
        auto *grid = screen->findChild<QWidget *>(u"dashboardStats"_s)->findChild<QGridLayout *>();
        return grid && grid->rowCount() == 1;
    };
    shop.host->resize(940, 800);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QWidget *>(u"dashboardStats"_s) && cardsInOneRow(); }));
    shop.host->resize(939, 800);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QWidget *>(u"dashboardStats"_s) && !cardsInOneRow(); }));

    // A new sale shows after Refresh, pressed from the keyboard.
    shop.addBill({QDateTime::currentDateTime(), 2.5});
    auto *refresh = screen->findChild<QToolButton *>(u"dashboardRefresh"_s);
    refresh->setFocus();
    QTest::keyClick(refresh, Qt::Key_Space);
    ASSERT_TRUE(pollUntil([&] { return labelText(screen, u"statTodaySalesValue"_s) == u"$42.50"_s; }));
}

// Counts how often each chart the dashboard makes for its week is laid out (its plot area placed),
// from the chart's making on: one laid out first at a size it never shows in and then at its own
// counts two. Charts are caught in their place in the chart card, as soon as they are whole.
class WeekChartLayouts : public QObject
{
public:
    WeekChartLayouts() { qApp->installEventFilter(this); }
    ~WeekChartLayouts() override { qApp->removeEventFilter(this); }
    int of(const QChart *chart) const
    {
        for (const auto &[seen, count] : m_counts)
            if (seen == chart)
                return count;
        return -1;
    }
    int most() const
    {
        int n = 0;
        for (const auto &entry : m_counts)
            n = std::max(n, entry.second);
        return n;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && watched->parent() &&
            watched->parent()->objectName() == u"dashboardChartCard"_s && !m_places.contains(watched))
            m_places.append(watched);
        for (qsizetype i = 0; i < m_places.size(); ++i) {
            auto *view = m_places[i] ? m_places[i]->findChild<DeferredChartView *>() : nullptr;
            if (m_places[i] && !(view && view->ownChart()))
                continue;
            m_places.removeAt(i--);
            if (!view)
                continue;
            const qsizetype at = m_counts.size();
            m_counts.append({view->ownChart(), 0});
            connect(view->ownChart(), &QChart::plotAreaChanged, this, [this, at] { ++m_counts[at].second; });
        }
        return false;
    }

private:
    QList<QPointer<QObject>> m_places;
    QList<std::pair<QPointer<QChart>, int>> m_counts;
};

// The week's chart is laid out once as the dashboard first shows, at the size it shows in; a
// Refresh makes a new chart, laid out once as well, and the one it replaces is not laid out again.
TEST(DashboardScreenTest, TheWeekChartIsLaidOutOnce)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime().addSecs(-60), 40.0});
    WeekChartLayouts layouts;
    auto *screen = shop.openDashboard();
    auto shownChart = [&]() -> QChart * {
        auto *view = screen->findChild<DeferredChartView *>(u"dailySalesLineChart"_s);
        return view && view->isVisible() ? view->ownChart() : nullptr;
    };
    // Turns enough for any later layout, painted as the window paints.
    auto settle = [&] {
        for (int turn = 0; turn < 10; ++turn) {
            processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            shop.host->grab();
        }
    };
    ASSERT_TRUE(pollUntil([&] { return shownChart() != nullptr; }));
    settle();
    QPointer<QChart> first = shownChart();
    EXPECT_EQ(layouts.of(first), 1);
    EXPECT_EQ(layouts.most(), 1);

    shop.addBill({QDateTime::currentDateTime(), 2.5});
    QTest::mouseClick(screen->findChild<QToolButton *>(u"dashboardRefresh"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return shownChart() && shownChart() != first; }));
    settle();
    EXPECT_EQ(layouts.of(shownChart()), 1);
    EXPECT_EQ(layouts.most(), 1);
}

TEST(DashboardScreenTest, ErrorStateRetries)
{
    ScreenShop shop;
    await(shop.db->close());
    auto *screen = shop.openDashboard();
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QPushButton *>(u"dashboardRetry"_s) != nullptr; }));
    EXPECT_TRUE(labelText(screen, u"dashboardErrorText"_s).startsWith(u"Error loading dashboard: "_s));
    auto fresh = std::make_shared<AppDatabase>(shop.dataDir() + u"/fresh.sqlite"_s);
    shop.container().overrideWith(appDatabaseProvider, fresh);
    QTest::mouseClick(screen->findChild<QPushButton *>(u"dashboardRetry"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QWidget *>(u"dashboardContent"_s) != nullptr; }));
}

TEST(ReportsScreenTest, OnlyTheLatestLoadIsShown)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime(), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
    auto *screen = shop.openReports();
    // Two refreshes before the worker answers: the first load's results arrive stale.
    screen->reloadReports();
    screen->reloadReports();
    const QString latest = screen->reportCacheKey();
    ASSERT_TRUE(latest.startsWith(u"2-"_s));
    ASSERT_TRUE(shop.allCardsLanded());
    processEvents();
    for (const QString &key : shop.landed)
        EXPECT_TRUE(key.endsWith(latest)) << key.toStdString();
    for (const char *prefix : {"summary-", "daily-sales-", "bills-", "cat-table-", "cat-pie-", "cat-legend-", "hsn-",
                               "inventory-", "payments-", "top-items-"})
        EXPECT_TRUE(shop.landed.contains(QLatin1String(prefix) + latest)) << prefix;
    EXPECT_EQ(labelText(screen, u"kpiTotalSalesValue"_s), u"$10.00"_s);
    EXPECT_EQ(labelText(screen, u"kpiTopItemValue"_s), u"Tea"_s);
}

// The range's top items are read once for two cards, the summary's top item and the payments tab's
// list: both show them, whichever of the two tabs is in view (and so asks first).
TEST(ReportsScreenTest, TheTopItemsShowInBothTheirCardsWhicheverTabAsksFirst)
{
    for (const int shown : {0, 4}) {
        SCOPED_TRACE(shown);
        ScreenShop shop;
        shop.addBill({QDateTime::currentDateTime(), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
        auto *screen = shop.openReports();
        ASSERT_TRUE(shop.allCardsLanded());
        screen->findChild<AnalyticsTabs *>(u"reportsTabs"_s)->setCurrentIndex(shown);
        shop.landed.clear();
        screen->reloadReports();
        ASSERT_TRUE(shop.allCardsLanded());
        processEvents();
        EXPECT_EQ(labelText(screen, u"kpiTopItemValue"_s), u"Tea"_s);
        QTableView *list = nullptr;
        for (QTableView *view : screen->findChildren<QTableView *>(u"topItemsTable"_s))
            if (!view->isHidden())
                list = view;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(list->model()->index(0, 1).data().toString(), u"Tea"_s);
    }
}

// A load's answers that land after the cards' placements were dropped draw into no card: a card
// that was never placed has nothing to draw into. The page is taken down in one event (its steps
// dropped, its deletion two passes later, as the router does it) and the answers land in the next
// events of that pass; or the placements alone are dropped while the page stays.
TEST(ReportsScreenTest, AnswersLandingAfterThePlacementsWentDrawIntoNoCard)
{
    for (const bool takenDown : {true, false}) {
        SCOPED_TRACE(takenDown ? "page taken down" : "placements dropped");
        ScreenShop shop;
        shop.addBill({QDateTime::currentDateTime(), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
        QPointer<QWidget> page = new QWidget(shop.host.get());
        auto *tabs = new AnalyticsTabs(page);
        QStringList landed;
        QObject::connect(tabs, &AnalyticsTabs::cardLoaded, tabs, [&landed](const QString &key) { landed << key; });
        // The payments tab in view: its cards, built in one step each, are read and land first.
        tabs->setCurrentIndex(4);
        if (takenDown)
            QMetaObject::invokeMethod(
                page, [p = page.data()] { RouterPages::takeDown(p); }, Qt::QueuedConnection);
        AnalyticsLoad load;
        load.cacheKey = u"1-test"_s;
        load.range = {QDate::currentDate().startOfDay(), QDate::currentDate().startOfDay()};
        std::tie(load.from, load.to) = ReportDates::queryRange(load.range);
        load.currencySymbol = u"$"_s;
        tabs->reload(reportsDeps(shop.container()).reports(), load);
        // Every first read is answered (its answer waiting in the event queue) before a pass runs.
        QSemaphore answered;
        auto mark = [&answered](Connection &) { answered.release(); };
        QCoro::Task<> marked = shop.db->run(std::move(mark));
        answered.acquire();
        if (takenDown) {
            // In a running loop, as the application's: a deletion asked for in a pass waits for
            // the next one.
            QEventLoop loop;
            QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
            QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
            loop.exec();
            ASSERT_TRUE(page.isNull());
        } else {
            const QList<TurnQueue *> queues = page->findChildren<TurnQueue *>();
            ASSERT_EQ(queues.size(), 1);
            queues[0]->clear();
            ASSERT_TRUE(pollUntil([&] { return marked.isReady(); }));
            // After the steps of the answers landed so far.
            bool stepped = false;
            queues[0]->add([&stepped] { stepped = true; });
            ASSERT_TRUE(pollUntil([&] { return stepped; }));
            delete page;
        }
        EXPECT_TRUE(landed.isEmpty()) << landed.join(u' ').toStdString();
        await(std::move(marked));
    }
}

// While a refresh loads, each card keeps the height it had, so the page under it does not jump up
// and back; once the figures are in, the card is free to take their height.
TEST(ReportsScreenTest, ARefreshingCardKeepsItsHeightUntilItsFiguresLand)
{
    ScreenShop shop;
    for (int i = 0; i < 8; ++i)
        shop.addBill(
            {QDateTime::currentDateTime().addSecs(-60 * (i + 1)), 10.0 + i, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
    auto *screen = shop.openReports();
    ASSERT_TRUE(shop.allCardsLanded());
    processEvents();
    QList<QWidget *> hosts;
    QList<int> heights;
    for (const QString &name : {u"summaryCard"_s, u"transactionsBody"_s}) {
        hosts.append(screen->findChild<QWidget *>(name));
        ASSERT_NE(hosts.last(), nullptr) << name.toStdString();
        heights.append(hosts.last()->height());
        ASSERT_GT(heights.last(), 60) << name.toStdString();
    }
    shop.landed.clear();
    screen->reloadReports();
    for (int i = 0; i < hosts.size(); ++i) {
        ASSERT_NE(hosts[i]->findChild<QWidget *>(u"cardWaiting"_s), nullptr) << i;
        EXPECT_EQ(hosts[i]->minimumHeight(), heights[i]) << i;
    }
    ASSERT_TRUE(shop.allCardsLanded());
    processEvents();
    for (int i = 0; i < hosts.size(); ++i) {
        EXPECT_EQ(hosts[i]->findChild<QWidget *>(u"cardWaiting"_s), nullptr) << i;
        EXPECT_EQ(hosts[i]->minimumHeight(), 0) << i;
    }
}

// The screen is made before it has a place (at a default size narrower than the compact width);
// its figure cards take the layout of the window it lands in: four to a row in a wide window, two
// once the window narrows, four again when it widens, also for cards that land afterwards.
TEST(ReportsScreenTest, FigureCardsFollowTheWindowsWidth)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime().addSecs(-60), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
    auto *screen = shop.openReports();
    // The window may be narrower than the screen's header asks for.
    shop.host->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    shop.host->setMinimumSize(0, 0);
    ASSERT_TRUE(shop.allCardsLanded());
    processEvents();
    // Columns used by the four cards of each figure grid, told apart by where their cards stand.
    auto shown = [&](const char *name) -> QWidget * {
        for (QWidget *w : screen->findChildren<QWidget *>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    auto columns = [&](const char *first, const char *fourth) {
        const QWidget *a = shown(first);
        const QWidget *d = shown(fourth);
        if (!a || !d)
            return 0;
        const QPoint pa = a->mapTo(screen, QPoint()), pd = d->mapTo(screen, QPoint());
        return pa.y() == pd.y() ? 4 : 2;
    };
    auto *tabs = screen->findChild<AnalyticsTabs *>(u"reportsTabs"_s);
    ASSERT_NE(tabs, nullptr);
    const struct
    {
        int width;
        int columns;
        bool reload;
    } steps[] = {{1200, 4, false}, {600, 2, false}, {1200, 4, false}, {600, 2, true}, {1000, 4, false}};
    for (const auto &step : steps) {
        shop.host->resize(step.width, 800);
        if (step.reload) {
            shop.landed.clear();
            screen->reloadReports();
            ASSERT_TRUE(shop.allCardsLanded()) << step.width;
        }
        processEvents();
        ASSERT_EQ(shop.host->width(), step.width);
        EXPECT_EQ(columns("kpiTotalSales", "kpiTopItem"), step.columns) << step.width;
        tabs->setCurrentIndex(3);
        processEvents();
        EXPECT_EQ(columns("invTotalItems", "invValuation"), step.columns) << step.width;
        tabs->setCurrentIndex(0);
    }
}

// Counts the widgets styled (polished) while it lives, a count for each event-loop turn: a turn
// begins as the event dispatcher wakes for a pass of the loop, so a wait that runs several passes
// at once (as a poll with a time bound does) still counts each of them apart.
class PolishCount : public QObject
{
public:
    PolishCount()
    {
        qApp->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] {
            if (m_turns.last() > 0)
                m_turns.append(0);
        });
    }
    ~PolishCount() override { qApp->removeEventFilter(this); }
    // The widgets polished in each turn that polished any, in order.
    QList<int> turns() const { return m_turns; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            ++m_turns.last();
        return false;
    }

private:
    QList<int> m_turns{0};
};

// The first open styles and lays out the screen a part at a time: the frame in the turn that makes
// and shows the screen, the cards in later turns, so no single event-loop turn styles a large part
// of what the open shows. The figures wait in
// the height they will take: the chart and the table under them do not move when they land.
TEST(ReportsScreenTest, TheFirstOpenComesInPartsAndTheFiguresMoveNothing)
{
    ScreenShop shop;
    shop.sellOnePerCategory(6);
    PolishCount polished;
    auto *screen = shop.openReports();
    // Where the chart's and the table's cards stand each time they are on screen.
    QSet<int> chartTops, tableTops;
    QElapsedTimer clock;
    clock.start();
    for (int settled = 0; settled < 20 && clock.elapsed() < 10000;) {
        QCoreApplication::processEvents();
        // As painted: after the layouts the turn asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const auto &[name, tops] :
             {std::pair{u"dailySalesCard"_s, &chartTops}, {u"transactionsCard"_s, &tableTops}})
            if (auto *card = screen->findChild<QWidget *>(name); card && card->isVisible())
                tops->insert(card->mapTo(screen, QPoint()).y());
        settled = shop.landed.size() >= 10 ? settled + 1 : 0;
        QThread::msleep(1);
    }
    ASSERT_EQ(shop.landed.size(), 10);
    const QList<int> turns = polished.turns();
    const int all = std::accumulate(turns.begin(), turns.end(), 0);
    QStringList shown;
    for (int n : turns)
        if (n > 0)
            shown << QString::number(n);
    EXPECT_LE(*std::max_element(turns.begin(), turns.end()) * 5, all) << shown.join(u' ').toStdString();
    EXPECT_EQ(chartTops.size(), 1);
    EXPECT_EQ(tableTops.size(), 1);
}

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shown as a page in a window already on screen (as the router shows it), the screen is painted in
// a later turn than the one that makes it: the next turn paints none of its content, a later one
// paints it whole, its controls shown and reachable by Tab from then on.
TEST(ReportsScreenTest, TheTurnAfterTheMakingPaintsNoneOfTheScreen)
{
    ScreenShop shop;
    ReportsScreen *screen = shop.showReportsInAWindowOnScreen();
    ASSERT_TRUE(screen);
    // The turn that showed the screen made none of it; a later one makes it and paints none of it.
    EXPECT_EQ(screen->findChild<QWidget *>(u"reportsHeader"_s), nullptr);
    ASSERT_TRUE(ScreenShop::headerMade(screen));
    auto *header = screen->findChild<QWidget *>(u"reportsHeader"_s);
    auto *refresh = screen->findChild<QToolButton *>(u"reportsRefresh"_s);
    ASSERT_TRUE(header && refresh);
    PaintCount headerPaints(header);
    QCoreApplication::processEvents();
    EXPECT_EQ(headerPaints.paints, 0);
    ASSERT_TRUE(pollUntil([&] { return headerPaints.paints > 0; }));
    EXPECT_TRUE(refresh->isVisible());
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(refresh->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(header->mapTo(screen, QPoint()), QPoint(0, 0));
    ASSERT_TRUE(shop.allCardsLanded());
}

// The first showing paints the screen a part a turn: the header, its controls working from then
// on, in a turn that paints none of the tabs, and the tabs in a later one.
TEST(ReportsScreenTest, TheHeaderIsPaintedInATurnBeforeTheTabs)
{
    ScreenShop shop;
    ReportsScreen *screen = shop.showReportsInAWindowOnScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ScreenShop::headerMade(screen));
    ASSERT_TRUE(ScreenShop::viewsMade(screen));
    auto *header = screen->findChild<QWidget *>(u"reportsHeader"_s);
    auto *refresh = screen->findChild<QToolButton *>(u"reportsRefresh"_s);
    auto *tabBar = screen->findChild<QTabBar *>();
    ASSERT_TRUE(header && refresh && tabBar);
    PaintCount headerPaints(header), tabPaints(tabBar);
    int headerTurn = -1, tabTurn = -1;
    for (int turn = 0; turn < 500 && tabTurn < 0; ++turn) {
        QCoreApplication::processEvents();
        if (headerTurn < 0 && headerPaints.paints > 0) {
            headerTurn = turn;
            EXPECT_EQ(tabPaints.paints, 0);
            EXPECT_TRUE(refresh->isVisible() && refresh->isEnabled());
        }
        if (tabPaints.paints > 0)
            tabTurn = turn;
        QThread::msleep(1);
    }
    ASSERT_GE(headerTurn, 0);
    EXPECT_GT(tabTurn, headerTurn);
    ASSERT_TRUE(shop.allCardsLanded());
}

// A card keeps its surface and border when its screen names it, in the look in force: light cards
// in the light look, dark ones in the dark look.
// Notes the widgets whose font or palette is set anew, as a restyle under a new sheet does.
struct StyleChanges : QObject
{
    explicit StyleChanges(const QList<QAbstractButton *> &watched)
    {
        for (QAbstractButton *w : watched)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
            names << watched->objectName();
        return false;
    }
    QStringList names;
};

// Made away from the window, as the router makes a page, the screen makes none of its header
// there: the header is made once the screen has its place, and each control is styled once, under
// the sheets it shows with, never again as the screen is shown.
TEST(ReportsScreenTest, TheHeadersControlsAreMadeInPlaceAndStyledOnce)
{
    ScreenShop shop;
    auto *screen = shop.watch(new ReportsScreen(reportsDeps(shop.container())));
    EXPECT_EQ(screen->findChild<QWidget *>(u"reportsHeader"_s), nullptr);
    shop.mount(screen);
    ASSERT_TRUE(ScreenShop::headerMade(screen));
    auto *header = screen->findChild<QWidget *>(u"reportsHeader"_s);
    const QList<QAbstractButton *> controls = header->findChildren<QAbstractButton *>();
    // The four chips, the date button, Refresh, History, Retail and Export.
    ASSERT_EQ(controls.size(), 9);
    StyleChanges restyled(controls);
    ASSERT_TRUE(shop.allCardsLanded());
    for (QAbstractButton *b : controls)
        EXPECT_TRUE(b->testAttribute(Qt::WA_WState_Polished)) << b->objectName().toStdString();
    EXPECT_TRUE(restyled.names.isEmpty()) << restyled.names.join(u' ').toStdString();
}

// The header's Refresh and Export icons are read from their files once: a screen made again shows
// the same icons, not pictures read anew.
TEST(ReportsScreenTest, AScreenMadeAgainShowsTheSameHeaderIcons)
{
    ScreenShop shop;
    auto *first = shop.openReports();
    ASSERT_TRUE(shop.allCardsLanded());
    shop.landed.clear();
    std::unique_ptr<ReportsScreen> second(shop.watch(new ReportsScreen(reportsDeps(shop.container()))));
    second->show();
    ASSERT_TRUE(ScreenShop::headerMade(second.get()));
    for (const QString &name : {u"reportsRefresh"_s, u"reportsExportButton"_s}) {
        const QIcon shown = first->findChild<QAbstractButton *>(name)->icon();
        EXPECT_FALSE(shown.isNull()) << name.toStdString();
        EXPECT_EQ(second->findChild<QAbstractButton *>(name)->icon().cacheKey(), shown.cacheKey())
            << name.toStdString();
    }
}

TEST(ReportsScreenTest, ANamedCardShowsTheSurfaceOfTheLook)
{
    for (const bool dark : {false, true}) {
        AppliedLook look(dark);
        ReportCard card(u"Daily Sales Trend"_s);
        card.setObjectName(u"dailySalesCard"_s);
        card.resize(240, 120);
        const QImage image = card.grab().toImage();
        const AppColors colors = AppTheme::colors(dark);
        EXPECT_EQ(image.pixelColor(120, 100).rgb(), colors.surface.rgb()) << dark;
        QColor border = colors.cardBorder;
        border.setAlpha(255);
        EXPECT_EQ(image.pixelColor(120, 0).rgb(), border.rgb()) << dark;
    }
}

// A drawn mark: more than one colour in the picture (an icon missing from the set, or drawn in the
// tile's own colour, leaves it one colour).
bool drawsAMark(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

// Cards built over several turns show all their rows: the legend names every category in the
// table's order, and the critical-stock and HSN tables list every row, also after a refresh.
TEST(ReportsScreenTest, CardsBuiltInPartsShowEveryRow)
{
    ScreenShop shop;
    QStringList names;
    for (int i = 0; i < 23; ++i)
        names << u"Category %1"_s.arg(i, 2, 10, QChar(u'0'));
    QList<qint64> categories;
    for (const QString &name : names)
        categories << shop.addCategory(name);
    for (int i = 0; i < 95; ++i) {
        const Item item = shop.addItem(u"Item %1"_s.arg(i), 5.0, {.category = categories[i % 23], .stock = i % 2});
        shop.addBill({QDateTime::currentDateTime().addSecs(-60 * (i + 1)),
                      10.0,
                      u"Cash"_s,
                      {{.name = item.name, .total = 10.0, .hsn = u"H%1"_s.arg(i), .itemId = item.id}}});
    }
    auto *screen = shop.openReports();
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(shop.allCardsLanded());
        processEvents();
        auto *legend = screen->findChild<QWidget *>(u"categoryLegend"_s);
        QStringList shown;
        for (QLabel *label : legend->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label->isVisibleTo(legend))
                shown << label->text();
        EXPECT_EQ(shown, names) << load;
        for (const char *table : {"criticalStockTable", "hsnTable", "transactionsTable"}) {
            QTableView *view = nullptr;
            for (QTableView *v : screen->findChildren<QTableView *>(QLatin1String(table)))
                if (v->isVisibleTo(screen) || !view)
                    view = v;
            ASSERT_NE(view, nullptr) << table << load;
            const int expected = QLatin1String(table) == QLatin1String("transactionsTable") ? 50 : 95;
            EXPECT_EQ(view->model()->rowCount(), expected) << table << load;
            // Sized for all of them: the page scrolls, not the table.
            EXPECT_GE(view->height(), expected * view->verticalHeader()->defaultSectionSize()) << table << load;
        }
        shop.landed.clear();
        screen->reloadReports();
    }
}

// The category ring animates its changes only when its tab is in view; on a tab out of view it is
// drawn whole at once, with every category's slice.
TEST(ReportsScreenTest, TheCategoryRingAnimatesOnlyInView)
{
    ScreenShop shop;
    shop.sellOnePerCategory(3);
    auto *screen = shop.openReports();
    auto *tabs = screen->findChild<AnalyticsTabs *>(u"reportsTabs"_s);
    ASSERT_NE(tabs, nullptr);
    const struct
    {
        int tab;
        QChart::AnimationOptions animations;
    } cases[] = {{0, QChart::NoAnimation}, {1, QChart::SeriesAnimations}};
    for (const auto &c : cases) {
        tabs->setCurrentIndex(c.tab);
        shop.landed.clear();
        screen->reloadReports();
        ASSERT_TRUE(shop.allCardsLanded()) << c.tab;
        processEvents();
        QChartView *ring = nullptr;
        for (QChartView *v : screen->findChildren<QChartView *>(u"categoryPieChart"_s))
            if (v->isVisibleTo(screen->findChild<QWidget *>(u"categoryPie"_s)))
                ring = v;
        ASSERT_NE(ring, nullptr) << c.tab;
        EXPECT_EQ(ring->chart()->animationOptions(), c.animations) << c.tab;
        ASSERT_EQ(ring->chart()->series().size(), 1);
        EXPECT_EQ(static_cast<QPieSeries *>(ring->chart()->series().first())->count(), 3) << c.tab;
    }
}

TEST(ReportsScreenTest, FigureCardsShowTheirIconsInBothLooks)
{
    for (const bool dark : {false, true}) {
        ScreenShop shop;
        await(shop.container().read(themeModeProvider)->whenLoaded());
        if (shop.container().read(themeModeProvider)->state() != dark)
            await(shop.container().read(themeModeProvider)->toggleTheme());
        auto *screen = shop.openReports();
        ASSERT_TRUE(shop.allCardsLanded());
        processEvents();
        for (const char *card : {"kpiTotalSales", "kpiTransactions", "kpiAvgOrder", "kpiTopItem", "invTotalItems",
                                 "invLowStock", "invOutOfStock", "invValuation"}) {
            auto *tile = screen->findChild<QLabel *>(QLatin1String(card) + u"Icon"_s);
            ASSERT_NE(tile, nullptr) << card;
            EXPECT_TRUE(drawsAMark(tile->pixmap())) << card << (dark ? " dark" : " light");
        }
    }
}

// The date button shows the whole selected range from the first open of a page that is not in the
// compact layout, also a page that a side rail leaves narrow; in the compact layout the header
// stacks (title, chips, then the controls, which scroll sideways when the page is narrower than
// them) and the button reads "Dates". The chips wrap onto a second line rather than grow wider than
// the page, each chip whole.
TEST(ReportsScreenTest, TheHeaderShowsTheWholeRangeAndStacksInTheCompactLayout)
{
    ScreenShop shop;
    const struct
    {
        int window;
        int rail; // what stands beside the page
        bool compact;
    } cases[] = {{1200, 0, false}, {1200, 200, false}, {900, 200, false},
                 {900, 72, false}, {700, 0, true},     {330, 0, true}};
    for (const auto &c : cases) {
        const std::string label = std::to_string(c.window) + " beside " + std::to_string(c.rail);
        QWidget window;
        window.resize(c.window, 700);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->setSizeConstraint(QLayout::SetNoConstraint);
        if (c.rail > 0) {
            auto *rail = new QWidget(&window);
            rail->setFixedWidth(c.rail);
            row->addWidget(rail);
        }
        shop.landed.clear();
        auto *screen = shop.watch(new ReportsScreen(reportsDeps(shop.container())));
        row->addWidget(screen, 1);
        window.show();
        processEvents();
        ASSERT_EQ(window.width(), c.window) << label;
        ASSERT_TRUE(ScreenShop::headerShown(screen)) << label;
        processEvents();

        auto *header = screen->findChild<QWidget *>(u"reportsHeader"_s);
        auto *date = screen->findChild<QPushButton *>(u"reportsDateButton"_s);
        ASSERT_TRUE(header && date) << label;
        const ReportDateRange range = screen->dateRange();
        const QString whole = ReportWidgets::english.toString(range.start, u"MMM d"_s) + u" – "_s +
                              ReportWidgets::english.toString(range.end, u"MMM d, yyyy"_s);
        EXPECT_EQ(date->text().toStdString(), (c.compact ? u"Dates"_s : whole).toStdString()) << label;
        EXPECT_EQ(date->accessibleName().toStdString(), "Date range " + whole.toStdString()) << label;
        auto *controls = screen->findChild<QScrollArea *>(u"reportsHeaderControls"_s);
        ASSERT_NE(controls, nullptr) << label;
        // The text fits the button's contents, and the button stands whole in its row.
        QStyleOptionButton option;
        option.initFrom(date);
        option.text = date->text();
        const QRect contents = date->style()->subElementRect(QStyle::SE_PushButtonContents, &option, date);
        EXPECT_GE(contents.width(), QFontMetrics(date->font()).horizontalAdvance(date->text())) << label;
        EXPECT_GE(date->width(), date->sizeHint().width()) << label;
        EXPECT_EQ(date->visibleRegion().boundingRect(), date->rect()) << label;

        auto top = [&](const char16_t *name) {
            return screen->findChild<QWidget *>(QString::fromUtf16(name))->mapTo(header, QPoint()).y();
        };
        // Every chip whole and inside the header; on the narrowest page they take two lines.
        int chipsBottom = 0;
        for (const char16_t *name : {u"presetToday", u"preset7Days", u"preset30Days", u"presetThisMonth"}) {
            auto *chip = screen->findChild<QPushButton *>(QString::fromUtf16(name));
            const QRect placed(chip->mapTo(header, QPoint()), chip->size());
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << label;
            EXPECT_TRUE(header->rect().contains(placed)) << label;
            chipsBottom = std::max(chipsBottom, placed.bottom());
        }
        if (c.compact) {
            EXPECT_GT(controls->mapTo(header, QPoint()).y(), chipsBottom) << label;
        }
        const bool twoLines = top(u"presetThisMonth") > top(u"presetToday");
        EXPECT_EQ(twoLines, c.window < 400) << label;
        // The controls scroll sideways only where the page is narrower than they are.
        const bool scrolls = controls->widget()->width() > controls->viewport()->width();
        EXPECT_EQ(scrolls, c.window < 400) << label;
        EXPECT_EQ(controls->horizontalScrollBar()->isVisible(), scrolls) << label;
        EXPECT_LE(header->mapTo(&window, QPoint()).x() + header->width(), c.window) << label;

        // Tab goes through the chips and then the controls, in the order they stand.
        QStringList order;
        for (QWidget *w = screen->findChild<QWidget *>(u"presetToday"_s); order.size() < 9; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus && header->isAncestorOf(w))
                order << w->objectName();
        EXPECT_EQ(order.join(u' ').toStdString(),
                  "presetToday preset7Days preset30Days presetThisMonth reportsDateButton reportsRefresh "
                  "reportsHistoryButton reportsRetailButton reportsExportButton")
            << label;

        ASSERT_TRUE(shop.allCardsLanded()) << label;
    }
}

// A failed category read shows its error in the ring's card as in the table's, in place of the
// waiting ring, after the first load and after a refresh; the legend shows nothing.
TEST(ReportsScreenTest, AFailedCategoryReadShowsItsErrorInTheRing)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime().addSecs(-60), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10}}});
    await(shop.db->run([](Connection &c) { c.execute(u"DROP TABLE categories"_s); }));
    auto *screen = shop.openReports();
    for (int load = 0; load < 2; ++load) {
        const QString key = screen->reportCacheKey();
        ASSERT_TRUE(pollUntil([&] { return shop.landed.contains(u"cat-pie-"_s + key); })) << load;
        processEvents();
        EXPECT_TRUE(shop.landed.contains(u"cat-legend-"_s + key)) << load;
        for (const char16_t *card : {u"categoryPie", u"categoryTable"}) {
            auto *slot = screen->findChild<QWidget *>(QString::fromUtf16(card));
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->findChild<QWidget *>(u"cardWaiting"_s), nullptr) << load;
            QStringList texts;
            for (QLabel *label : slot->findChildren<QLabel *>())
                if (label->isVisibleTo(slot))
                    texts << label->text();
            ASSERT_EQ(texts.size(), 1) << load;
            EXPECT_TRUE(texts.first().startsWith(u"Error: "_s)) << texts.first().toStdString();
            EXPECT_TRUE(texts.first().contains(u"categories"_s)) << texts.first().toStdString();
        }
        auto *legend = screen->findChild<QWidget *>(u"categoryLegend"_s);
        for (QLabel *label : legend->findChildren<QLabel *>())
            EXPECT_FALSE(label->isVisibleTo(legend)) << label->text().toStdString();
        // The other cards show their figures.
        EXPECT_EQ(labelText(screen, u"kpiTotalSalesValue"_s), u"$10.00"_s) << load;
        screen->reloadReports();
    }
}

TEST(ReportsScreenTest, PresetsRefreshAndViews)
{
    ScreenShop shop;
    auto *screen = shop.openReports();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(screen->dateRange().start.date(), today.addDays(-30));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"presetToday"_s), Qt::LeftButton);
    EXPECT_EQ(screen->dateRange().start, today.startOfDay());
    EXPECT_EQ(screen->dateRange().end, today.startOfDay());
    EXPECT_EQ(screen->reloadCounter(), 1);

    auto *tabs = screen->findChild<AnalyticsTabs *>();
    tabs->setCurrentIndex(3);
    auto *history = screen->findChild<QPushButton *>(u"reportsHistoryButton"_s);
    history->setFocus();
    QTest::keyClick(history, Qt::Key_Space);
    EXPECT_EQ(screen->headerView(), ReportsScreen::HeaderView::history);
    QTest::keyClick(history, Qt::Key_Space);
    EXPECT_EQ(screen->headerView(), ReportsScreen::HeaderView::analytics);
    EXPECT_EQ(tabs->currentIndex(), 3);

    QTest::mouseClick(screen->findChild<QPushButton *>(u"reportsRetailButton"_s), Qt::LeftButton);
    EXPECT_EQ(screen->headerView(), ReportsScreen::HeaderView::retail);
    EXPECT_NE(screen->findChild<QPushButton *>(u"retailReturns"_s), nullptr);
}

TEST(ReportsScreenTest, HistoryPagesOf100)
{
    ScreenShop shop;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 101; ++i)
        shop.addBill({base.addSecs(i), 1.0, u"Cash"_s, {}, false, std::nullopt, std::nullopt, i == 100});
    auto *screen = shop.openReports();
    screen->showView(ReportsScreen::HeaderView::history);
    ASSERT_TRUE(pollUntil([&] { return shop.landed.contains(u"history-0-0"_s); }));
    EXPECT_EQ(labelText(screen, u"historySubtitle"_s), u"All bills · 101 total · showing 1–100"_s);
    auto *table = screen->findChild<QTableView *>(u"historyTable"_s);
    EXPECT_EQ(table->model()->rowCount(), 100);
    EXPECT_EQ(table->model()->index(0, 5).data().toString(), u"Modified"_s); // the newest bill
    // The views show once the header is painted, which may come after the first page has landed.
    EXPECT_TRUE(pollUntil([&] { return screen->findChild<QWidget *>(u"historyPagination"_s)->isVisible(); }));

    auto *next = screen->findChild<QToolButton *>(u"historyNext"_s);
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return shop.landed.contains(u"history-1-0"_s); }));
    EXPECT_EQ(labelText(screen, u"historySubtitle"_s), u"All bills · 101 total · showing 101–101"_s);
    EXPECT_EQ(labelText(screen, u"historyPageText"_s), u"Page 2 of 2"_s);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(screen->findChild<QToolButton *>(u"historyLast"_s)->isEnabled());
    EXPECT_TRUE(screen->findChild<QToolButton *>(u"historyFirst"_s)->isEnabled());

    // The bills fell to one page while page 2 was chosen: page 1 is shown and then kept.
    await(shop.db->run([](Connection &c) { return c.execute(u"DELETE FROM bills WHERE id > 50"_s); }));
    screen->setDatePreset(7); // loads again, page kept
    ASSERT_TRUE(pollUntil([&] { return shop.landed.contains(u"history-1-1"_s); }));
    EXPECT_EQ(labelText(screen, u"historyPageText"_s), u"Page 1 of 1"_s);
    ASSERT_TRUE(pollUntil([&] { return screen->historyPage() == 0; }));
    EXPECT_FALSE(screen->findChild<QWidget *>(u"historyPagination"_s)->isVisible());

    screen->reloadReports();
    EXPECT_EQ(screen->historyPage(), 0);
}

TEST(ReportsScreenTest, ExportsShareTheirFilesAndReportFailures)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime(), 10.0, u"Cash"_s, {{u"Tea"_s, 10, 1, 10, 0, u"0902"_s}}});
    auto *screen = shop.openReports();
    screen->setDatePreset(1);
    auto *menu = screen->findChild<ReportExportMenu *>();
    const QString stamp = QDate::currentDate().toString(u"yyyyMMdd"_s);

    await(menu->run(u"gst_pack"_s));
    ASSERT_EQ(shop.share.shares.size(), 1u);
    EXPECT_EQ(shop.share.shares[0].fileNames(),
              (QStringList{u"gst_hsn_%1_%1.csv"_s.arg(stamp), u"gst_hsn_%1_%1.xlsx"_s.arg(stamp)}));
    EXPECT_EQ(shop.share.shares[0].text, u"GST HSN summary (CSV + Excel)"_s);

    await(menu->run(u"sales_csv"_s));
    ASSERT_EQ(shop.share.shares.size(), 2u);
    EXPECT_EQ(shop.share.shares[1].fileNames(), QStringList{u"daily_sales_%1_%1.csv"_s.arg(stamp)});
    EXPECT_EQ(shop.share.shares[1].text, u"Daily sales summary"_s);
    EXPECT_EQ(shop.share.shares[1].contents[0],
              "date,revenue\n" + QDate::currentDate().toString(u"yyyy-MM-dd"_s).toUtf8() + ",10.00\n");

    // Failures: the message names the export; the Z-report says it failed instead of nothing.
    await(shop.db->close());
    await(menu->run(u"gst_xlsx"_s));
    ASSERT_TRUE(pollUntil([&] { return shop.message().startsWith(u"Excel export failed: "_s); }));
    await(menu->run(u"z"_s));
    ASSERT_TRUE(pollUntil([&] { return shop.message().startsWith(u"Z-report failed: "_s); }));
    EXPECT_EQ(shop.share.shares.size(), 2u);
}

// The range the screen opens with starts at the time of day it was opened, 30 days back; its
// figures count that first day whole, and so does every export of it: a bill early on the first
// day is in the Z-report, the daily CSV and both GST files, each adding up to the screen's figures.
TEST(ReportsScreenTest, TheOpeningRangesExportsCoverItsFirstDayFromMidnight)
{
    ScreenShop shop;
    auto *screen = shop.openReports();
    const ReportDateRange opening = screen->dateRange();
    const QDate firstDay = opening.start.date();
    shop.addBill({firstDay.startOfDay(), 105.0, u"Cash"_s, {{u"Tea"_s, 100, 1, 105, 5, u"0902"_s}}});
    shop.addBill({opening.end, 10.0, u"UPI"_s, {{u"Rice"_s, 10, 1, 10, 0, u"1006"_s}}});
    screen->reloadReports();
    const QString key = screen->reportCacheKey();
    ASSERT_TRUE(pollUntil([&] {
        return std::count_if(shop.landed.begin(), shop.landed.end(),
                             [&](const QString &k) { return k.endsWith(key); }) >= 10;
    }));
    processEvents();
    // The figures of the load before stay beside the new ones, hidden, until they are deleted.
    auto figure = [&](const QString &name) {
        for (QLabel *l : screen->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l->text();
        return QString();
    };
    ASSERT_EQ(figure(u"kpiTransactionsValue"_s), u"2"_s);
    ASSERT_EQ(figure(u"kpiTotalSalesValue"_s), u"$115.00"_s);
    auto *menu = screen->findChild<ReportExportMenu *>();

    await(menu->run(u"z"_s));
    auto *dialog = screen->findChild<QDialog *>(u"zReportDialog"_s);
    ASSERT_NE(dialog, nullptr);
    QStringList lines;
    for (QLabel *l : dialog->findChild<QWidget *>(u"zReportContent"_s)->findChildren<QLabel *>())
        lines << l->text();
    EXPECT_TRUE(lines.contains(u"Bills: 2"_s)) << lines.join(u" | "_s).toStdString();
    EXPECT_TRUE(lines.contains(u"$115.00 gross sales"_s));
    EXPECT_TRUE(lines.contains(u"Cash: 1 bills, $105.00"_s));
    dialog->close();

    await(menu->run(u"sales_csv"_s));
    ASSERT_EQ(shop.share.shares.size(), 1u);
    const QList<QByteArray> days = shop.share.shares[0].contents[0].trimmed().split('\n');
    ASSERT_EQ(days.size(), 1 + 31);
    EXPECT_EQ(days[1].toStdString(), firstDay.toString(u"yyyy-MM-dd,105.00"_s).toStdString());
    EXPECT_EQ(days.last().toStdString(), opening.end.date().toString(u"yyyy-MM-dd,10.00"_s).toStdString());

    await(menu->run(u"gst_pack"_s));
    ASSERT_EQ(shop.share.shares.size(), 2u);
    const RecordedShare &gst = shop.share.shares[1];
    EXPECT_EQ(gst.fileNames().first(),
              u"gst_hsn_%1_%2.csv"_s.arg(firstDay.toString(u"yyyyMMdd"_s), opening.end.date().toString(u"yyyyMMdd"_s)));
    EXPECT_EQ(gst.contents[0].toStdString(),
              "HSN_SAC,Tax_Rate_Pct,Quantity,Taxable_Value,Tax_Amount_Calculated,Line_Total_Inclusive\r\n"
              "0902,5.00,1,100.00,5.00,105.00\r\n"
              "1006,0.00,1,10.00,0.00,10.00");
    const QString sheet = QString::fromUtf8(zipMember(gst.paths[1], u"xl/worksheets/sheet1.xml"_s));
    EXPECT_TRUE(sheet.contains(u"<c r=\"F2\"><v>105</v></c>"_s)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(u"<c r=\"F3\"><v>10</v></c>"_s));
}

// The export menu's items, made when it first opens, in their order, once.
TEST(ReportsScreenTest, TheExportMenuListsItsItems)
{
    ScreenShop shop;
    auto *screen = shop.openReports();
    auto *menu = screen->findChild<QPushButton *>(u"reportsExportButton"_s)->menu();
    ASSERT_NE(menu, nullptr);
    for (int open = 0; open < 2; ++open) {
        menu->popup(screen->mapToGlobal(QPoint()));
        processEvents();
        QStringList items;
        for (QAction *action : menu->actions())
            items << (action->isSeparator() ? u"-"_s : action->text());
        EXPECT_EQ(items.join(u" | "_s).toStdString(),
                  "Custom export… | - | GST / HSN CSV | GST / HSN Excel (.xlsx) | Z-report (register) | Bill PDF… | "
                  "Share GST pack (CSV + Excel) | Daily sales CSV")
            << open;
        menu->hide();
        processEvents();
    }
}

TEST(ReportsScreenTest, AScreenClosedBeforeSharingSharesNothing)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime(), 10.0});
    auto *screen = shop.openReports();
    auto *menu = screen->findChild<ReportExportMenu *>();
    auto task = menu->run(u"gst"_s);
    delete screen;
    ASSERT_TRUE(pollUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(shop.share.shares.empty());
}

TEST(ReportsScreenTest, ZReportDialog)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime(), 10.0, u"UPI"_s});
    auto *screen = shop.openReports();
    await(screen->findChild<ReportExportMenu *>()->run(u"z"_s));
    auto *dialog = screen->findChild<QDialog *>(u"zReportDialog"_s);
    ASSERT_NE(dialog, nullptr);
    QStringList lines;
    for (QLabel *l : dialog->findChild<QWidget *>(u"zReportContent"_s)->findChildren<QLabel *>())
        lines << l->text();
    EXPECT_TRUE(lines.contains(u"Bills: 1"_s));
    EXPECT_TRUE(lines.contains(u"$10.00 gross sales"_s));
    EXPECT_TRUE(lines.contains(u"Modified bills: 0"_s));
    EXPECT_TRUE(lines.contains(u"UPI: 1 bills, $10.00"_s));
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<QDialog *>(u"zReportDialog"_s) == nullptr; }));
}

} // namespace

namespace {

TEST(ReportsScreenTest, CustomExportDialogFromTheKeyboard)
{
    ScreenShop shop;
    shop.addBill({QDateTime::currentDateTime(), 10.0});
    auto *screen = shop.openReports();
    screen->setDatePreset(1);
    auto task = screen->findChild<ReportExportMenu *>()->run(u"custom"_s);
    auto *dialog = screen->findChild<CustomExportDialog *>();
    ASSERT_NE(dialog, nullptr);
    auto *run = dialog->findChild<QPushButton *>(u"customExportRun"_s);
    auto *master = dialog->findChild<QPushButton *>(u"masterToggle"_s);
    EXPECT_EQ(run->text(), u"Export 2 as ZIP"_s);
    EXPECT_EQ(master->text(), u"Select all"_s);
    master->setFocus();
    QTest::keyClick(master, Qt::Key_Space);
    EXPECT_EQ(master->text(), u"Clear"_s);
    EXPECT_EQ(run->text(), u"Export 5 as ZIP"_s);
    QTest::keyClick(master, Qt::Key_Space);
    EXPECT_EQ(dialog->selected(), (QList<CustomReportType>{CustomReportType::bills, CustomReportType::dailySales}));
    auto *daily = dialog->findChild<QCheckBox *>(u"report_daily_sales"_s);
    daily->setFocus();
    QTest::keyClick(daily, Qt::Key_Space);
    EXPECT_EQ(run->text(), u"Export CSV"_s);

    run->setFocus();
    QTest::keyClick(run, Qt::Key_Space);
    ASSERT_TRUE(pollUntil([&] { return task.isReady() && !shop.share.shares.empty(); }));
    const QString stamp = QDate::currentDate().toString(u"yyyyMMdd"_s);
    EXPECT_EQ(shop.share.shares[0].fileNames(), QStringList{u"bills_%1_%1.csv"_s.arg(stamp)});
    EXPECT_EQ(shop.share.shares[0].text, u"Custom report export"_s);
}

TEST(ReportsScreenTest, BillPdfPickerPagesAndCancels)
{
    ScreenShop shop;
    auto *screen = shop.openReports();
    auto *menu = screen->findChild<ReportExportMenu *>();
    await(menu->run(u"pdf"_s));
    ASSERT_TRUE(pollUntil([&] { return shop.message() == u"No bills to export"_s; }));

    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    for (int i = 0; i < 40; ++i)
        shop.addBill({base.addSecs(i * 60), 100.0 + i, u"Cash"_s, {{u"Tea"_s, 100, 1, 100.0 + i}}});
    auto task = menu->run(u"pdf"_s);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<BillPdfDialog *>() != nullptr; }));
    auto *dialog = screen->findChild<BillPdfDialog *>();
    auto *list = dialog->findChild<QListView *>(u"billPdfList"_s);
    EXPECT_EQ(list->model()->rowCount(), 40);
    EXPECT_EQ(list->model()->index(0, 0).data().toString().left(4), u"#40 "_s); // the newest, preselected
    EXPECT_EQ(dialog->selectedBillId(), 40);
    auto *older = dialog->findChild<QPushButton *>(u"billPdfLoadOlder"_s);
    ASSERT_FALSE(older->isHidden());
    QTest::mouseClick(older, Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return older->isHidden(); }));
    EXPECT_EQ(list->model()->rowCount(), 40);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return task.isReady(); }));
    EXPECT_TRUE(shop.share.shares.empty());

    // Picking the second bill with the keyboard shares its invoice.
    auto again = menu->run(u"pdf"_s);
    ASSERT_TRUE(pollUntil([&] { return screen->findChild<BillPdfDialog *>() != nullptr; }));
    dialog = screen->findChild<BillPdfDialog *>();
    list = dialog->findChild<QListView *>(u"billPdfList"_s);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog->selectedBillId(), 39);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"billPdfShare"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !shop.share.shares.empty(); }));
    EXPECT_EQ(shop.share.shares[0].fileNames(), QStringList{u"invoice_39.pdf"_s});
    EXPECT_TRUE(shop.share.shares[0].contents[0].startsWith("%PDF"));
}

} // namespace

namespace {

TEST(ReportsScreenTest, DatePickerBoundsCancelAndPick)
{
    ScreenShop shop;
    auto *screen = shop.openReports();
    const ReportDateRange before = screen->dateRange();
    auto open = [&] {
        auto task = screen->pickDateRange();
        EXPECT_TRUE(pollUntil([&] { return screen->findChild<QDialog *>(u"reportsDatePicker"_s) != nullptr; }));
        return task;
    };
    auto cancelled = open();
    auto *dialog = screen->findChild<QDialog *>(u"reportsDatePicker"_s);
    auto *start = dialog->findChild<QDateEdit *>(u"pickerStart"_s);
    EXPECT_EQ(start->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(start->maximumDate(), QDate::currentDate());
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(pollUntil([&] { return cancelled.isReady(); }));
    EXPECT_EQ(screen->dateRange(), before);
    EXPECT_EQ(screen->reloadCounter(), 0);

    auto picked = open();
    processEvents(); // the first dialog goes
    dialog = screen->findChild<QDialog *>(u"reportsDatePicker"_s);
    dialog->findChild<QDateEdit *>(u"pickerStart"_s)->setDate(QDate(2019, 5, 1)); // clamped to the first day
    dialog->findChild<QDateEdit *>(u"pickerEnd"_s)->setDate(QDate(2020, 1, 7));
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(pollUntil([&] { return picked.isReady(); }));
    EXPECT_EQ(screen->dateRange(), (ReportDateRange{QDate(2020, 1, 1).startOfDay(), QDate(2020, 1, 7).startOfDay()}));
    EXPECT_EQ(screen->reloadCounter(), 1);
    EXPECT_EQ(screen->findChild<QPushButton *>(u"reportsDateButton"_s)->text(), u"Jan 1 – Jan 7, 2020"_s);
}

} // namespace

// A table's rows arrive in one go and replace the previous ones; no column is narrower than the
// item delegate needs for its widest text (bold figures and emoji included).
TEST(ReportTablesTest, RowsReplaceAndNoColumnClipsItsText)
{
    QWidget host;
    QTableView *table = ReportWidgets::table({u"Payment"_s, u"Total"_s, u"Status"_s}, &host, u"table"_s);
    const struct
    {
        QStringList cells;
        QList<int> bold;
    } rows[] = {{{u"💳 Card"_s, u"₹1,23,456.00"_s, u"Completed"_s}, {1}},
                {{u"💵 Cash"_s, u"₹5.00"_s, u"Modified after printing"_s}, {0, 2}}};
    for (int fill = 0; fill < 2; ++fill) {
        ReportWidgets::TableRows tableRows(table);
        for (const auto &row : rows)
            tableRows.append(row.cells, row.bold);
        tableRows.show();
        ASSERT_EQ(table->model()->rowCount(), 2);
        EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal).toString(), u"Status"_s);
        QList<int> widths;
        for (int c = 0; c < 3; ++c)
            widths.append(table->columnWidth(c));
        table->resizeColumnsToContents(); // the view laying out every cell
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(widths[c], table->columnWidth(c)) << "column " << c << " fill " << fill;
    }
}
