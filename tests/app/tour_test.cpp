/*
 * Tests the spotlight tour that walks a first-time user through the navigation. It covers the step
 * list for each customer-module setting, where the card sits beside a target, and full runs in a
 * test window. Those runs step with Next, skip, lock navigation, record completion in preferences,
 * and end or mark the tour on narrow windows. Three helpers read the overlay's visibility, click
 * Next and read the card title by object name. The overlay appears only after navigation and
 * layout, so most steps poll before reading.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/onboarding/spotlighttargets.h"
#include "core/onboarding/spotlighttouroverlay.h"
#include "framefixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {
bool overlayShown(FrameWindow &w)
{
    return w.shell()->tour()->overlay()->isVisible();
}

void clickNext(FrameWindow &w)
{
    QTest::mouseClick(w.find<QPushButton>(u"tourNext"_s), Qt::LeftButton);
}

QString cardTitle(FrameWindow &w)
{
    return w.find<QLabel>(u"tourTitle"_s)->text();
}
} // namespace

TEST(SpotlightTour, StepsForBothCustomerSwitchSettings)
{
    // With customers shown there are 12 steps. Sub-targets such as billing_header share the route
    // and nav index of their screen, so step 2 has route /billing and navIndex 1.
    const auto all = buildSpotlightTourSteps(true);
    ASSERT_EQ(all.size(), 12);
    QStringList targets;
    for (const auto &s : all)
        targets << s.targetId;
    EXPECT_EQ(targets, (QStringList{u"nav_dashboard"_s, u"nav_billing"_s, u"billing_header"_s, u"billing_checkout"_s,
                                    u"nav_inventory"_s, u"inventory_search"_s, u"inventory_add"_s, u"nav_reports"_s,
                                    u"nav_estimates"_s, u"nav_customers"_s, u"nav_settings"_s, u"nav_support"_s}));
    EXPECT_TRUE(all[0].isWelcome);
    EXPECT_EQ(all[0].title(), u"Welcome to Zembira"_s);
    EXPECT_EQ(all[2].route, u"/billing"_s);
    EXPECT_EQ(all[2].navIndex, 1);
    EXPECT_EQ(all[2].title(), u"Billing workspace"_s);
    EXPECT_EQ(all[8].route, u"/quotations"_s);
    EXPECT_EQ(all[7].body(), u"Sales insights & exports\n\nView daily, weekly, and custom date-range sales."_s);
    EXPECT_EQ(all[10].navIndex, 6);

    // Without customers, nav_customers drops out, so settings moves to step 9 with nav index 5.
    // Support, last, keeps navIndex 6, which is also its index in the shortened navigation table.
    const auto without = buildSpotlightTourSteps(false);
    ASSERT_EQ(without.size(), 11);
    EXPECT_EQ(without[9].targetId, u"nav_settings"_s);
    EXPECT_EQ(without[9].navIndex, 5);
    EXPECT_EQ(without[10].navIndex, 6);
}

TEST(SpotlightTour, CardPlacement)
{
    // area is the overlay size; each case pairs a target rectangle with the expected top-left
    // corner of the card.
    const QSize area(1200, 700);
    struct Case
    {
        QRect target;
        QPoint card;
    };
    // The card sits 14 pixels past the target: 20+26+14 = 60 to its right in the first case, and
    // 100+40+14 = 154 under it in the third. The edge cases keep 16 pixels from the area's border.
    const std::vector<Case> cases = {
        {QRect(20, 100, 26, 26), QPoint(60, 100)},     // right of the target
        {QRect(1000, 100, 100, 40), QPoint(666, 100)}, // near the right edge: on its left
        {QRect(20, 100, 1150, 40), QPoint(16, 154)},   // no room either side: under it at 16
        {QRect(20, 600, 26, 26), QPoint(60, 464)},     // near the bottom: 16 above the edge
        {QRect(20, 2, 26, 6), QPoint(60, 16)},         // near the top: 16 below it
    };
    for (const Case &c : cases)
        EXPECT_EQ(TooltipPosition::compute(area, c.target), c.card) << c.target.x() << "," << c.target.y();
}

TEST(SpotlightTour, FirstWideStartWalksEveryStepAndIsRemembered)
{
    // With false as the third argument, the fixture leaves the tour free to start, as on a first
    // launch.
    FrameWindow w(1200, 700, false);
    ShellLayout *shell = w.shell();
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    EXPECT_TRUE(shell->tour()->isActive());
    // Starting the tour extends the rail and selects the dashboard under the welcome card.
    EXPECT_TRUE(shell->isRailExtended());
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_EQ(cardTitle(w), u"Welcome to Zembira"_s);
    ASSERT_TRUE(shell->tour()->spotlightRect().has_value());
    // The hole surrounds the dashboard's navigation icon.
    QWidget *icon = w.find<QWidget>(u"nav_dashboard"_s)->findChild<QWidget *>(u"navIcon"_s);
    // The hole matches the size of the icon inside the nav button, not the whole button.
    EXPECT_EQ(shell->tour()->spotlightRect()->size(), icon->size());

    // Navigation is locked during the tour.
    QTest::mouseClick(w.find<QWidget>(u"nav_reports"_s), Qt::LeftButton);
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
    // Calling the selection handler directly is ignored as well, so the lock covers more than
    // mouse clicks.
    shell->onDestinationSelected(3);
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);

    // The register's header is attached by that screen: here a stand-in on the billing page.
    QStringList locations;
    QStringList titles;
    // Steps 1 to 11 are reached with Next. Each may change the route, so the overlay is polled for
    // before the location, title and "n / 12" counter are read.
    for (int step = 1; step < 12; ++step) {
        clickNext(w);
        // The billing header target can be measured only once a widget is attached to it, so a
        // label on the billing page is attached the first time the tour lands there.
        if (w.router->location() == u"/billing"_s && !SpotlightTargets::billingHeader().widget()) {
            auto *header = new QLabel(u"Register"_s, w.router->shellPage());
            header->setGeometry(10, 10, 200, 40);
            header->show();
            SpotlightTargets::billingHeader().attach(header);
        }
        ASSERT_TRUE(pollUntil([&] { return overlayShown(w); })) << step;
        locations << w.router->location();
        titles << cardTitle(w);
        EXPECT_EQ(w.find<QLabel>(u"tourCounter"_s)->text(), u"%1 / 12"_s.arg(step + 1));
    }
    // Three steps stay on /billing and three on /items, because their sub-targets sit on the same
    // screens as their nav entries.
    EXPECT_EQ(locations,
              (QStringList{u"/billing"_s, u"/billing"_s, u"/billing"_s, u"/items"_s, u"/items"_s, u"/items"_s,
                           u"/reports"_s, u"/quotations"_s, u"/customers"_s, u"/settings"_s, u"/support"_s}));
    EXPECT_EQ(titles.at(1), u"Billing workspace"_s);
    EXPECT_EQ(titles.last(), u"Support"_s);
    // On the last step Next reads Done. Clicking it ends the tour with support, index 7, still
    // selected and the rail still extended, and the completion flag is polled for.
    EXPECT_EQ(w.find<QPushButton>(u"tourNext"_s)->text(), u"Done"_s);
    clickNext(w);
    ASSERT_TRUE(pollUntil([&] { return !shell->tour()->isActive(); }));
    EXPECT_FALSE(overlayShown(w));
    EXPECT_EQ(shell->selectedIndex(), 7);
    EXPECT_TRUE(shell->isRailExtended());
    ASSERT_TRUE(pollUntil(
        [&] { return w.env.plugins().preferences.value(OnboardingKeys::welcomeTourCompleted) == QVariant(true); }));
    // The header target is shared, so it is detached here before this window and its label go
    // away.
    SpotlightTargets::billingHeader().attach(nullptr);
}

TEST(SpotlightTour, UnmeasurableTargetStillShowsACentredCard)
{
    FrameWindow w(1200, 700, false);
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    clickNext(w); // Billing
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    // With the header detached the next step has nothing to measure, so the card shows with no
    // spotlight rect and no hole, centred horizontally within 2 pixels.
    SpotlightTargets::billingHeader().attach(nullptr); // a target that cannot be measured
    clickNext(w);                                      // the register's header
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    EXPECT_EQ(cardTitle(w), u"Billing workspace"_s);
    EXPECT_FALSE(w.shell()->tour()->spotlightRect().has_value());
    EXPECT_FALSE(w.shell()->tour()->overlay()->hole().has_value());
    QWidget *card = w.shell()->tour()->overlay()->card();
    EXPECT_NEAR(card->geometry().center().x(), w.shell()->tour()->overlay()->width() / 2, 2);
    // The user can leave.
    QTest::mouseClick(w.find<QPushButton>(u"tourSkip"_s), Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return !w.shell()->tour()->isActive(); }));
}

TEST(SpotlightTour, SkipIsRememberedAndNoTourOnTheNextStart)
{
    // stored carries the first window's preferences out of its scope, so a second window can start
    // from them.
    QVariantMap stored;
    {
        FrameWindow w(1200, 700, false);
        ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
        clickNext(w);
        ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
        QTest::mouseClick(w.find<QPushButton>(u"tourSkip"_s), Qt::LeftButton);
        ASSERT_TRUE(pollUntil([&] { return !w.shell()->tour()->isActive(); }));
        EXPECT_EQ(w.shell()->selectedIndex(), 1); // from the location it was left at
        stored = w.env.plugins().preferences;
    }
    EXPECT_EQ(stored.value(OnboardingKeys::welcomeTourCompleted), QVariant(true));
    // Putting the saved preferences in before the shell is built makes this a second start, and
    // the tour stays off.
    FrameWindow again(1200, 700, false, true, [&](TestEnv &env) { env.plugins().preferences = stored; });
    processEvents();
    EXPECT_FALSE(again.shell()->tour()->isActive());
    EXPECT_FALSE(overlayShown(again));
}

TEST(SpotlightTour, NarrowFirstStartMarksTheTourDone)
{
    // A 600-wide first start is compact. The tour is never shown but is still marked complete,
    // unlike the narrowing case below.
    FrameWindow w(600, 700, false);
    ASSERT_TRUE(pollUntil(
        [&] { return w.env.plugins().preferences.value(OnboardingKeys::welcomeTourCompleted) == QVariant(true); }));
    EXPECT_FALSE(w.shell()->tour()->isActive());
    EXPECT_FALSE(overlayShown(w));
}

TEST(SpotlightTour, NarrowingTheWindowEndsTheTourWithoutMarkingIt)
{
    FrameWindow w(1200, 700, false);
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    // Narrowing while the tour runs ends it, yet no completion key is written at all.
    w.resize(600, 700);
    ASSERT_TRUE(pollUntil([&] { return !w.shell()->tour()->isActive(); }));
    processEvents();
    EXPECT_FALSE(w.env.plugins().preferences.contains(OnboardingKeys::welcomeTourCompleted));
}

TEST(SpotlightTour, ReplayStartsAgainAtTheDashboard)
{
    // Started with the tour done, the window stays out of the tour even after navigating to
    // reports.
    FrameWindow w(1200, 700, true);
    w.router->go(u"/reports"_s);
    processEvents();
    EXPECT_FALSE(w.shell()->tour()->isActive());
    auto onboarding = w.env.container().read(onboardingProvider);
    // Resetting for replay writes the stored flag back to false, and the requested tour moves the
    // router back to the dashboard.
    await(onboarding->resetForReplay());
    onboarding->requestSpotlightTour();
    ASSERT_TRUE(pollUntil([&] { return overlayShown(w); }));
    EXPECT_EQ(w.router->location(), u"/dashboard"_s);
    EXPECT_EQ(cardTitle(w), u"Welcome to Zembira"_s);
    EXPECT_EQ(w.env.plugins().preferences.value(OnboardingKeys::welcomeTourCompleted), QVariant(false));

    // A request while a tour runs is ignored.
    onboarding->requestSpotlightTour();
    processEvents();
    // A step index still at 0 shows the second request did not advance the running tour.
    EXPECT_EQ(w.shell()->tour()->stepIndex(), 0);
}

TEST(OnboardingNotifier, LoadAndWriteOrder)
{
    TestEnv env;
    auto n = env.container().read(onboardingProvider);
    EXPECT_FALSE(n->state().loaded);
    await(n->whenLoaded());
    // After loading, the state compares equal to loaded, tour not completed, and no requests,
    // matching the fields read below.
    EXPECT_EQ(n->state(), (OnboardingState{true, false, 0}));

    env.plugins().failPreferenceWrites = true; // a refused write still counts as done for this run
    await(n->markWelcomeTourCompleted());
    EXPECT_TRUE(n->state().welcomeTourCompleted);
    env.plugins().failPreferenceWrites = false;
    // Each request increases a counter instead of setting a flag, so two requests give 2, and
    // resetting for replay puts it back to 0.
    n->requestSpotlightTour();
    n->requestSpotlightTour();
    EXPECT_EQ(n->state().spotlightTourRequest, 2);
    await(n->resetForReplay());
    EXPECT_EQ(n->state(), (OnboardingState{true, false, 0}));
    EXPECT_EQ(env.plugins().preferences.value(OnboardingKeys::welcomeTourCompleted), QVariant(false));
}
