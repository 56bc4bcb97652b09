/*
 * Checks the reports repository's queries against bills written through the test shop, live and
 * archived alike, over one day from 2024-03-01 at local midnight. Each test seeds bills, lines,
 * categories or items, awaits the repository calls and compares their figures. Together the cases
 * pin down which queries stop before `end` and which include it. They also cover how item names,
 * payment modes and HSN codes are grouped, how lines with no current catalogue item drop out of
 * category sales, how bill lists order and page ties, and how the inventory figures treat
 * unlimited and inactive items.
 */
#include <gtest/gtest.h>

#include "core/database/billstoragequeries.h"
#include "features/reports/data/reportsrepository.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a fresh shop with no catalogue. The empty-range test relies on this for its zero
// inventory.
struct Reports : ::testing::Test
{
    TestShop shop{{.catalogue = TestShop::Catalogue::none, .standingClock = false, .fakePrinters = false}};
    AppDatabase &db() { return *shop.db; }
    // The shared pointer is declared before `reports`, so it is set first and keeps the object
    // behind that reference alive for the whole fixture.
    std::shared_ptr<ReportsRepository> repository = shop.container().read(reportsRepositoryProvider);
    ReportsRepository &reports = *repository;
    // Report ranges run from a local midnight.
    const QDateTime start = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    // One day after `start`. The tests below show which queries treat this instant as outside the
    // range and which count it.
    const QDateTime end = start.addDays(1);
};

// Flattens day totals to text for one comparison. QString::number prints 30.0 as "30", so the
// expected strings carry no decimals.
QStringList dates(const QList<DailyRevenue> &days)
{
    QStringList out;
    for (const auto &d : days)
        out << d.date.toString(Qt::ISODate) + u'=' + QString::number(d.totalRevenue);
    return out;
}

} // namespace

TEST_F(Reports, RangesCountLiveAndArchivedBillsOnce)
{
    shop.addBill({start, 10.0, u"Cash"_s, {{.name = u"Tea"_s}}}); // at start: everywhere
    shop.addBill({.at = start.addSecs(3600),
                  .total = 20.0,
                  .mode = u"Card"_s,
                  .lines = {{.name = u"Tea"_s, .total = 20.0}},
                  .archived = true,
                  .modified = true});
    shop.addBill({end, 40.0, u"Cash"_s, {{.name = u"Coffee"_s, .total = 40.0}}}); // at end: inclusive only
    shop.addBill({end.addSecs(1), 80.0, u"Cash"_s});                              // outside
    shop.addBill({start.addSecs(-1), 160.0, u"Cash"_s});                          // outside
    // A line whose bill row is missing counts nowhere.
    await(db().run([](Connection &c) {
        c.execute(u"INSERT INTO bill_items (bill_id, item_name, item_price, tax_percent, quantity, total) "
                  "VALUES (999, 'Ghost', 1.0, 0.0, 1, 1.0)"_s);
    }));

    // The live 10 at `start` and the archived 20 count, and the 40 at `end` does not. That gives 2
    // bills and 30.
    const auto rc = await(reports.revenueAndCount(start, end));
    EXPECT_EQ(rc.billCount, 2);
    EXPECT_EQ(rc.totalRevenue, 30.0);
    // Only the archived bill is marked modified.
    EXPECT_EQ(await(reports.modifiedBillCount(start, end)), 1);
    EXPECT_EQ(await(reports.recentBillsInRange(start, end)).size(), 2);
    // Tea's two lines, 10 and 20 with one unit each, give quantity 2 and revenue 30. Coffee's line
    // sits at `end` and is left out like its bill.
    const auto top = await(reports.topItemsByRevenue(start, end, 10));
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].itemName, u"Tea"_s);
    EXPECT_EQ(top[0].totalQuantity, 2);
    EXPECT_EQ(top[0].revenue, 30.0);
    EXPECT_EQ(await(reports.topItemNameByRevenue(start, end)), u"Tea"_s);

    // Day totals include `end`: the 40 bill at midnight on the 2nd forms its own day.
    EXPECT_EQ(dates(await(reports.dateWiseRevenue(start, end))), QStringList({u"2024-03-01=30"_s, u"2024-03-02=40"_s}));
    // This list also includes `end`: three bills, newest first.
    const auto inRange = await(reports.billsInDateRange(start, end));
    ASSERT_EQ(inRange.size(), 3);
    EXPECT_EQ(inRange[0].totalAmount, 40.0);
    EXPECT_EQ(inRange[1].totalAmount, 20.0); // the archived one, as a Bill
    EXPECT_EQ(inRange[2].totalAmount, 10.0);

    // The merged count ignores any range and counts bills, not lines. Four live plus one archived
    // gives 5, and the line for bill 999 adds nothing.
    EXPECT_EQ(await(BillStorageQueries::mergedBillsTotalCount(db())), 5);
}

TEST_F(Reports, EmptyRangeGivesNeutralValues)
{
    // The only bill lies five days before `start`, so every ranged query sees nothing.
    shop.addBill({start.addDays(-5), 10.0, u"Cash"_s, {{.name = u"Tea"_s, .hsn = u"09"_s, .itemId = 1}}});
    EXPECT_TRUE(await(reports.topItemsByRevenue(start, end, 5)).isEmpty());
    EXPECT_TRUE(await(reports.tenderBreakdown(start, end)).isEmpty());
    EXPECT_TRUE(await(reports.hsnSummaryInRange(start, end)).isEmpty());
    EXPECT_TRUE(await(reports.categoryWiseSales(start, end)).isEmpty());
    EXPECT_TRUE(await(reports.recentBillsInRange(start, end)).isEmpty());
    EXPECT_TRUE(await(reports.dateWiseRevenue(start, end)).isEmpty());
    EXPECT_TRUE(await(reports.billsInDateRange(start, end)).isEmpty());
    EXPECT_EQ(await(reports.topItemNameByRevenue(start, end)), std::nullopt);
    const auto rc = await(reports.revenueAndCount(start, end));
    EXPECT_EQ(rc.billCount, 0);
    EXPECT_EQ(rc.totalRevenue, 0.0);
    EXPECT_EQ(await(reports.modifiedBillCount(start, end)), 0);
    // Takes no range. With no catalogue items, every figure is zero.
    const auto inv = await(reports.inventoryTotals());
    EXPECT_EQ(inv.totalItems, 0);
    EXPECT_EQ(inv.totalValuation, 0.0);
}

TEST_F(Reports, TopItemsGroupByExactName)
{
    const QDateTime t = start.addSecs(60);
    shop.addBill({.at = t,
                  .total = 0,
                  .lines = {{.name = u"Tea"_s, .quantity = 2, .total = 6.0},
                            {.name = u"tea"_s, .quantity = 1, .total = 9.0},
                            {.name = u"Tea"_s, .quantity = 3, .total = 4.0}}});
    // Grouping is case-sensitive. "Tea" sums 6 + 4 = 10 over 2 + 3 = 5 units and "tea" has 9, so
    // "Tea" comes first. Revenue comes from the line totals, since the bill's own total is 0.
    const auto top = await(reports.topItemsByRevenue(start, end, 5));
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].itemName, u"Tea"_s);
    EXPECT_EQ(top[0].totalQuantity, 5);
    EXPECT_EQ(top[0].revenue, 10.0);
    EXPECT_EQ(top[1].itemName, u"tea"_s);
    // The limit caps the rows returned.
    EXPECT_EQ(await(reports.topItemsByRevenue(start, end, 1)).size(), 1);
}

TEST_F(Reports, TenderBreakdownTrimsSkipsBlanksAndAddsUp)
{
    const QDateTime t = start.addSecs(60);
    shop.addBill({t, 10.0, u"UPI"_s});
    shop.addBill({t, 5.0, u""_s});
    shop.addBill({t, 7.0, u"   "_s});
    shop.addBill({t, 20.0, u" UPI "_s, {}, true});
    shop.addBill({t, 3.0, u"Cash"_s});
    // The empty and all-blank modes are dropped. " UPI " trims to UPI and joins it, archived or
    // not: count 2, total 10 + 20 = 30.
    const auto tender = await(reports.tenderBreakdown(start, end));
    ASSERT_EQ(tender.size(), 2);
    EXPECT_EQ(tender[0].paymentMode, u"UPI"_s); // " UPI " sorts first and is met first
    EXPECT_EQ(tender[0].count, 2);
    EXPECT_EQ(tender[0].total, 30.0);
    EXPECT_EQ(tender[1].paymentMode, u"Cash"_s);
    EXPECT_EQ(tender[1].count, 1);
}

TEST_F(Reports, HsnSummary)
{
    const QDateTime t = start.addSecs(60);
    shop.addBill(
        {.at = t,
         .total = 0,
         .lines = {
             // Discount amount wins over the percentage: taxable 190, tax 12 % on top.
             {.name = u"A"_s,
              .price = 100.0,
              .quantity = 2,
              .total = 212.8,
              .taxPercent = 12.0,
              .hsn = u"0901"_s,
              .discountPercent = 10.0,
              .discountAmount = 5.0},
             // Percentage only: taxable 180, tax 18 % on top; surrounding blanks trimmed.
             {.name = u"B"_s,
              .price = 100.0,
              .quantity = 2,
              .total = 212.4,
              .taxPercent = 18.0,
              .hsn = u" 0901 "_s,
              .discountPercent = 10.0},
             // Price includes the tax: total 118 carries taxable 100 and tax 18.
             {.name = u"C"_s, .price = 118.0, .quantity = 1, .total = 118.0, .taxPercent = 18.0, .hsn = u"2106"_s},
             // No code, empty, blanks: one group.
             {.name = u"D"_s, .price = 1.0, .quantity = 1, .total = 1.0},
             {.name = u"E"_s, .price = 2.0, .quantity = 1, .total = 2.0, .hsn = u""_s},
         }});
    shop.addBill({.at = t,
                  .total = 0,
                  .lines = {{.name = u"F"_s, .price = 3.0, .quantity = 4, .total = 12.0, .hsn = u"   "_s}},
                  .archived = true});

    const auto rows = await(reports.hsnSummaryInRange(start, end));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].hsnCode, u"0901"_s);
    EXPECT_EQ(rows[0].totalQuantity, 4);
    // Lines A and B share the trimmed code 0901: taxable 190 + 180 = 370, tax 22.8 + 32.4, final
    // 212.8 + 212.4 = 425.2.
    EXPECT_DOUBLE_EQ(rows[0].totalTaxableValue, 370.0);
    EXPECT_DOUBLE_EQ(rows[0].totalTaxAmount, 22.8 + 32.4);
    EXPECT_DOUBLE_EQ(rows[0].finalTotal, 425.2);
    // 15 is the plain mean of the rates 12 and 18, not tax over taxable (55.2 / 370, about 14.9).
    EXPECT_DOUBLE_EQ(rows[0].taxPercent, 15.0);
    EXPECT_EQ(rows[1].hsnCode, u"2106"_s);
    EXPECT_DOUBLE_EQ(rows[1].totalTaxableValue, 100.0);
    EXPECT_DOUBLE_EQ(rows[1].totalTaxAmount, 18.0);
    EXPECT_DOUBLE_EQ(rows[1].finalTotal, 118.0);
    // An absent, empty or blank code all land in one group. D, E and the archived F give quantity
    // 1 + 1 + 4 = 6 and taxable 1 + 2 + 12 = 15, untaxed.
    EXPECT_EQ(rows[2].hsnCode, u"Unassigned"_s);
    EXPECT_EQ(rows[2].totalQuantity, 6);
    EXPECT_DOUBLE_EQ(rows[2].totalTaxableValue, 15.0);
    EXPECT_DOUBLE_EQ(rows[2].totalTaxAmount, 0.0);
    EXPECT_DOUBLE_EQ(rows[2].finalTotal, 15.0);
}

TEST_F(Reports, CategorySalesFollowItemsAsTheyAreNow)
{
    for (const QString &name : {u"Drinks"_s, u"Meals"_s, u"Old"_s})
        shop.addCategory(name);
    // Categories are assumed to take ids 1 to 3 in the order they were added.
    shop.addItem(u"Tea"_s, 3.0, {.category = 1});
    shop.addItem(u"Rice"_s, 5.0, {.category = 2});
    shop.addItem(u"Gone"_s, 5.0, {.category = 3});
    const QDateTime t = start.addSecs(60);
    shop.addBill({.at = t,
                  .total = 0,
                  .lines = {{.name = u"Rice"_s, .total = 5.0, .itemId = 2},
                            {.name = u"Tea"_s, .total = 3.0, .itemId = 1},
                            {.name = u"Custom"_s, .total = 100.0},
                            {.name = u"Gone"_s, .total = 50.0, .itemId = 3}}});
    shop.addBill(
        {.at = t,
         .total = 0,
         .lines = {{.name = u"Tea"_s, .total = 4.0, .itemId = 1}, {.name = u"Lost"_s, .total = 9.0, .itemId = 77}},
         .archived = true});
    // Gone is deleted after it was sold. Categories are resolved through the items as they stand
    // at query time.
    await(db().run([](Connection &c) { c.items().deleteById(3); }));

    QStringList got;
    for (const CategorySalesRow &r : await(reports.categoryWiseSales(start, end)))
        got << r.categoryName + u'=' + QString::number(r.totalRevenue);
    // Drinks gets Tea's live 3 plus archived 4, which is 7, and Meals gets Rice's 5. Custom (no
    // item), Gone (deleted) and Lost (unknown item 77) fall out, and Old shows no row.
    EXPECT_EQ(got, QStringList({u"Drinks=7"_s, u"Meals=5"_s}));
}

TEST_F(Reports, BillListsOrderByTimeThenIdAndCarryNumbers)
{
    const QDateTime same = start.addSecs(600);
    // Seven bills at one instant, some archived: paging must neither repeat nor skip.
    QList<qint64> ids;
    for (int i = 0; i < 7; ++i)
        ids << shop.addBill({.at = same, .total = 1.0 + i, .archived = i % 3 == 0, .number = 100 + i});
    shop.addBill({.at = same.addSecs(1), .total = 9.0, .number = 7});

    QList<qint64> paged;
    // Offsets 0, 3 and 6 fetch pages of 3, 3 and 2.
    for (int offset = 0; offset < 8; offset += 3)
        for (const Bill &b : await(BillStorageQueries::mergedBillsRecentPaged(db(), 3, offset)))
            paged << b.id;
    ASSERT_EQ(paged.size(), 8);
    QList<qint64> expected = ids;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    // The later bill leads, then the seven tied bills by id descending. Its id was not kept, so
    // the expected list borrows it from the first paged entry.
    expected.prepend(paged.first());
    EXPECT_EQ(paged, expected);

    const auto recent = await(reports.recentBillsInRange(start, end));
    // The newest bill leads and carries its number 7. Every bill carries a number in both lists,
    // archived ones included.
    EXPECT_EQ(recent.first().billNumber, 7);
    EXPECT_TRUE(std::all_of(recent.begin(), recent.end(), [](const Bill &b) { return b.billNumber.has_value(); }));
    const auto listed = await(reports.billsInDateRange(start, end));
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](const Bill &b) { return b.billNumber.has_value(); }));
}

TEST_F(Reports, RecentListStopsAtFifty)
{
    for (int i = 0; i < 60; ++i)
        shop.addBill({.at = start.addSecs(i), .total = 1.0});
    const auto recent = await(reports.recentBillsInRange(start, end));
    // Of 60 bills one second apart, only the newest 50 are kept, starting with the one at +59 s.
    ASSERT_EQ(recent.size(), 50);
    EXPECT_EQ(recent.first().billDateTime, start.addSecs(59));
}

TEST_F(Reports, DaysAreLocalCalendarDays)
{
    shop.addBill({QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)), 1.0, u"Cash"_s});
    shop.addBill({QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0)), 2.0, u"Cash"_s, {}, true});
    shop.addBill({QDateTime(QDate(2024, 3, 2), QTime(12, 0, 0)), 4.0, u"Cash"_s});
    // 23:59:59 belongs to the 1st. The archived midnight bill and the noon bill make 2 + 4 = 6 for
    // the 2nd.
    EXPECT_EQ(dates(await(reports.dateWiseRevenue(start, start.addDays(2)))),
              QStringList({u"2024-03-01=1"_s, u"2024-03-02=6"_s}));
}

TEST_F(Reports, InventoryFigures)
{
    const qint64 all = shop.addCategory(u"All"_s);
    struct S
    {
        qint64 stock;
        bool unlimited;
        bool active;
    };
    // Each entry is stock, unlimited, active. All are priced at 2.
    const S stock[] = {{0, false, true},  {1, false, true}, {10, false, true}, {11, false, true},
                       {-3, false, true}, {0, true, true},  {5, true, true},   {2, false, false}};
    for (const S &s : stock)
        shop.addItem(u"I"_s, 2.0, {.category = all, .stock = s.stock, .unlimited = s.unlimited, .active = s.active});
    for (int i = 0; i < 130; ++i)
        shop.addItem(u"Bulk"_s, 1.0, {.category = all, .stock = 100 + i});
    const auto inv = await(reports.inventoryTotals());
    // Seven active items of the eight, plus 130 bulk items, gives 137. The inactive item is not
    // counted.
    EXPECT_EQ(inv.totalItems, 137);
    // Stock 0 and -3 count as out of stock. The unlimited 0 and the inactive item do not.
    EXPECT_EQ(inv.outOfStockCount, 2);
    // Stock 1 and 10 count as low. 11 is above the line, 5 is unlimited and 2 is inactive.
    EXPECT_EQ(inv.lowStockCount, 2);
    double bulk = 0;
    for (int i = 0; i < 130; ++i)
        bulk += 100 + i;
    // Only active, limited, positive stock counts, at price times stock. That gives 2 × (1 + 10 +
    // 11) = 44 plus the bulk 100..229 at 1 each (21385). The -3 item, the unlimited 5 and the
    // inactive 2 add nothing.
    EXPECT_DOUBLE_EQ(inv.totalValuation, 2.0 * (1 + 10 + 11) + bulk);

    const auto lowest = await(reports.itemsLowestStock());
    // There are 135 active limited items, but the list stops at 120. It is sorted ascending, so it
    // starts at -3.
    ASSERT_EQ(lowest.size(), 120);
    EXPECT_EQ(lowest[0].stockQty, -3);
    EXPECT_TRUE(
        std::all_of(lowest.begin(), lowest.end(), [](const Item &i) { return i.isActive && !i.unlimitedStock; }));
    EXPECT_TRUE(std::is_sorted(lowest.begin(), lowest.end(),
                               [](const Item &a, const Item &b) { return a.stockQty < b.stockQty; }));
}
