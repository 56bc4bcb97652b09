/*
 * Tests dashboardStats against a TestShop database in each of the report zones, and tests
 * dashboardStatsProvider through a container's watch and invalidate cycle. The parameterised
 * fixture's members are initialised in declaration order, so the time zone is set before the shop
 * and the DashboardRepository over its database are built. Each case adds bills and items through
 * the shop and awaits one stats computation at a fixed local time. It then checks today's figures,
 * the low-stock count, the recent bills and the seven-day series.
 */
#include <gtest/gtest.h>

#include "features/dashboard/data/dashboardrepository.h"
#include "features/dashboard/domain/dashboardstats.h"
#include "localat.h"
#include "reportstestutil.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DashboardStatsInZone : public ::testing::TestWithParam<const char *>
{
protected:
    ScopedTimeZone zone{GetParam()};
    TestShop shop{{.catalogue = TestShop::Catalogue::none, .standingClock = false, .fakePrinters = false}};
    DashboardRepository dashboard{shop.db};
};

// Runs every TEST_P of this suite once per entry of kReportZones.
INSTANTIATE_TEST_SUITE_P(Zones, DashboardStatsInZone, ::testing::ValuesIn(kReportZones));

TEST_P(DashboardStatsInZone, EmptyShop)
{
    // With no bills every figure is zero, the average included, so an empty day gives no division
    // by a zero bill count. The week still has seven entries, 21 to 27 October, ending on the date
    // of the given time.
    const DashboardStats s = await(dashboardStats(dashboard, localAt(2024, 10, 27, 10)));
    EXPECT_EQ(s.todaySales, 0.0);
    EXPECT_EQ(s.todayBillCount, 0);
    EXPECT_EQ(s.averageOrderValue, 0.0);
    EXPECT_TRUE(s.recentBills.isEmpty());
    ASSERT_EQ(s.dailySales.size(), 7);
    EXPECT_EQ(s.dailySales.first().date, QDate(2024, 10, 21));
    EXPECT_EQ(s.dailySales.last().date, QDate(2024, 10, 27));
}

// "Today" is the day of the autumn change in Berlin (25 hours long).
TEST_P(DashboardStatsInZone, TodayBoundsStockAndRecentBills)
{
    const QDateTime now = localAt(2024, 10, 27, 23, 30);
    shop.addBill({localAt(2024, 10, 27), 10.0});                         // today's first midnight: counted
    shop.addBill({localAt(2024, 10, 28), 20.0});                         // the next midnight: counted as well
    shop.addBill({localAt(2024, 10, 26, 23, 59), 40.0});                 // yesterday
    // The archived bill stays out of today's count and total but adds to the week's 27 October
    // entry.
    shop.addBill({localAt(2024, 10, 27, 12), 5.0, u"Cash"_s, {}, true}); // archived: week only
    shop.addBill({localAt(2024, 10, 21, 8), 7.0});                       // the week's first day
    shop.addBill({localAt(2024, 10, 20, 23), 9.0});                      // before the week
    shop.addBill({localAt(2024, 1, 1), 3.0});                            // oldest date, highest id

    const qint64 cat = shop.addCategory(u"General"_s);
    shop.addItem(u"nine"_s, 5.0, {.category = cat, .stock = 9});
    shop.addItem(u"zero"_s, 5.0, {.category = cat});
    shop.addItem(u"minus"_s, 5.0, {.category = cat, .stock = -3});
    shop.addItem(u"ten"_s, 5.0, {.category = cat, .stock = 10});
    shop.addItem(u"inactive"_s, 5.0, {.category = cat, .stock = 1, .active = false});
    shop.addItem(u"unlimited"_s, 5.0, {.category = cat, .unlimited = true});

    const DashboardStats s = await(dashboardStats(dashboard, now));
    // Today includes both of its midnights, 10 + 20 = 30 over 2 bills, so the average is 30 / 2 =
    // 15.
    EXPECT_EQ(s.todayBillCount, 2);
    EXPECT_DOUBLE_EQ(s.todaySales, 30.0);
    EXPECT_DOUBLE_EQ(s.averageOrderValue, 15.0);
    // Three items count as low stock: nine, zero and minus. The item with ten does not, so the
    // limit lies between 9 and 10; the inactive item and the unlimited item do not count either.
    EXPECT_EQ(s.lowStockCount, 3);
    ASSERT_EQ(s.recentBills.size(), 5);
    // Five recent bills come back, and the first is the 3.0 bill from January, which was added
    // last.
    EXPECT_DOUBLE_EQ(s.recentBills.first().totalAmount, 3.0); // ordered by id, not by date
    QStringList week;
    for (const auto &d : s.dailySales)
        week << QString::number(d.date.day()) + u'=' + QString::number(d.totalRevenue);
    // Sums per calendar day: 21 has the 7 bill, 26 has the 40 bill and 27 has 10 + 5 with the
    // archived bill. The 20 at the next midnight and the 9 on the 20th fall outside the week.
    EXPECT_EQ(week, (QStringList{u"21=7"_s, u"22=0"_s, u"23=0"_s, u"24=0"_s, u"25=0"_s, u"26=40"_s, u"27=15"_s}));
}

// Invalidating and watching again gives a different state object that recomputes and sees the new
// bill. Once the database is closed, the recomputation ends in an error state carrying a message.
TEST(DashboardStatsProvider, ComputesOnWatchAndAfterInvalidation)
{
    TestShop shop{{.catalogue = TestShop::Catalogue::none, .standingClock = false, .fakePrinters = false}};
    QObject watcher;
    auto first = shop.container().watch(dashboardStatsProvider, &watcher);
    ASSERT_TRUE(pollUntil([&] { return !first->state().isLoading(); }));
    EXPECT_TRUE(first->state().hasData());
    EXPECT_EQ(first->state().value->todayBillCount, 0);

    shop.addBill({QDateTime::currentDateTime(), 12.0});
    shop.container().invalidate(dashboardStatsProvider);
    auto second = shop.container().watch(dashboardStatsProvider, &watcher);
    ASSERT_NE(first, second);
    ASSERT_TRUE(pollUntil([&] { return !second->state().isLoading(); }));
    EXPECT_EQ(second->state().value->todayBillCount, 1);

    await(shop.db->close());
    shop.container().invalidate(dashboardStatsProvider);
    auto failing = shop.container().watch(dashboardStatsProvider, &watcher);
    ASSERT_TRUE(pollUntil([&] { return !failing->state().isLoading(); }));
    EXPECT_TRUE(failing->state().hasError());
    EXPECT_FALSE(failing->state().error.isEmpty());
}

} // namespace
