/*
 * Tests for the billing controller, each building a fresh TestShop and reaching the controller
 * through the shop's container, either by watch or by env.controller(). A test acts on the open
 * bill and then reads state() back, comparing whole lines or their quantities. advanceMs moves the
 * shop's clock, so a test can land just inside or just outside the repeat guard on adding an item.
 * The bounds test also checks out every case and then inspects the stored bills and lines, so a
 * value the controller accepts must still produce finite, non-negative figures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/state/shopprofile.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingproviders.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds item `id`, named "Item <id>" and priced at `price`, through customCartItem. Ids -1 and 0
// stand for manual items in the merge test.
Item plain(qint64 id, double price = 10)
{
    return customCartItem(1, id, u"Item %1"_s.arg(id), price, 0);
}

// Flattens the bill to its line quantities in bill order, so one comparison checks both how many
// lines there are and what each holds.
QList<qint64> quantities(const BillingState &s)
{
    QList<qint64> out;
    for (const CartItem &line : s.items)
        out << line.quantity;
    return out;
}

} // namespace

// Trace: an add at 0 ms is taken, at 100 and 249 ms it is dropped, and at 250 ms it is taken,
// giving 2. The window therefore counts from the last accepted add, and the dropped try at 100 ms
// does not restart it.
TEST(BillingController, SameItemWithin250MsIsDropped)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    controller->addItem(plain(1));
    env.advanceMs(100);
    controller->addItem(plain(1));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{1});
    // Moves the clock to 249 ms, one short of the guard.
    env.advanceMs(249 - 100);
    controller->addItem(plain(1));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{1});
    env.advanceMs(1);
    controller->addItem(plain(1));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{2});
    // A different item right away is added.
    controller->addItem(plain(2));
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{2, 1}));
}

// Ids -1 and 0 are manual items. A repeat of -1 is still dropped inside the guard, but after it
// passes, -1 starts a second line instead of raising the first, and 0 adds a third, giving {1, 1,
// 1}.
TEST(BillingController, CustomItemsNeverMerge)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    controller->addItem(plain(-1));
    env.advanceMs(10);
    controller->addItem(plain(-1)); // repeat within 250 ms: dropped
    env.advanceMs(300);
    controller->addItem(plain(-1));
    controller->addItem(plain(0));
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{1, 1, 1}));
}

// The flag comes from the item when the item sets it, and otherwise from the shop profile as it
// stands when the line is created. Item 2 was added before the profile changed, so its line stays
// exclusive even after the profile and a later re-add.
TEST(BillingController, TaxInclusiveFollowsItemThenShopAtTheMomentOfAdding)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    Item inclusive = plain(1);
    inclusive.priceIncludesTax = true;
    controller->addItem(inclusive);
    controller->addItem(plain(2));
    auto profile = env.container().read(shopProfileProvider);
    ShopProfile p = profile->state();
    p.pricesIncludeTax = true;
    profile->setState(p);
    controller->addItem(plain(3));
    // Passes the guard so the re-add of item 2 raises its existing line rather than being dropped.
    env.advanceMs(300);
    controller->addItem(plain(2)); // existing line keeps its flag
    const auto &items = controller->state().items;
    EXPECT_TRUE(items[0].taxInclusive);
    EXPECT_FALSE(items[1].taxInclusive);
    EXPECT_TRUE(items[2].taxInclusive);
    EXPECT_EQ(items[1].quantity, 2);
}

TEST(BillingController, LineOperations)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    Item discounted = plain(1, 100);
    discounted.discountPercent = 5;
    discounted.taxPercent = 12;
    // Item 1 appears on two lines (first and third) with 3 as the bill discount, so the per-id
    // rules show: a price override touches only the first line, while a quantity of 0 removes
    // both.
    controller->replaceCartContents(
        {CartItem{discounted, 1, true}, CartItem{plain(2), 2, false}, CartItem{discounted, 4, true}}, 3);

    controller->updateQuantity(plain(2), 5);
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{1, 5, 4}));
    controller->updateQuantity(plain(9), 5); // not in the bill
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{1, 5, 4}));

    // Only the price changes; the discount percent, tax percent and tax-inclusive flag of the line
    // are kept.
    controller->overridePrice(discounted, 80);
    const CartItem &repriced = controller->state().items[0];
    EXPECT_EQ(repriced.item.price, 80);
    EXPECT_EQ(repriced.item.discountPercent, 5);
    EXPECT_EQ(repriced.item.taxPercent, 12);
    EXPECT_TRUE(repriced.taxInclusive);
    EXPECT_EQ(controller->state().items[2].item.price, 100); // only the first line of that id

    controller->updateQuantity(discounted, 0); // removes every line of the item
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{5});
    // A negative bill discount is stored as given, with no clamping to zero.
    controller->setDiscount(-4);
    EXPECT_EQ(controller->state().discount, -4);
    controller->removeItem(plain(2));
    EXPECT_TRUE(controller->state().items.isEmpty());
}

// Holding needs lines. It clears the bill, its quotation id and the selected customer, turns an
// empty label into "Held Bill" and stamps the shop clock. Recall restores the lines and the
// discount but not the quotation id, here 44.
TEST(BillingController, HoldAndRecallKeepLinesAndDiscountOnly)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    auto selected = env.container().read(selectedBillingCustomerProvider);
    auto held = env.container().read(heldBillsProvider);
    EXPECT_FALSE(controller->holdCurrentBill(u"x"_s)); // nothing to hold

    controller->replaceCartContents({CartItem{plain(1), 5, false}}, 2, 44);
    Customer someone;
    someone.id = 3;
    selected->setState(someone);
    const auto parked = controller->holdCurrentBill(QString());
    ASSERT_TRUE(parked);
    EXPECT_EQ(parked->label, u"Held Bill"_s);
    EXPECT_EQ(parked->createdAt, env.now);
    EXPECT_TRUE(controller->state().items.isEmpty());
    EXPECT_EQ(controller->state().activeQuotationId, std::nullopt);
    EXPECT_EQ(selected->state(), std::nullopt);
    ASSERT_EQ(held->state().size(), 1);

    // Adding item 7 first shows that recall replaces the open bill instead of merging into it.
    controller->addItem(plain(7));
    EXPECT_TRUE(controller->recallHeldBill(0));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{5});
    EXPECT_EQ(controller->state().discount, 2);
    EXPECT_EQ(controller->state().activeQuotationId, std::nullopt);
    EXPECT_TRUE(held->state().isEmpty());
    EXPECT_FALSE(controller->recallHeldBill(0));
}

// The bill lives in the container, not in the watcher; processEvents lets any deferred deletion
// run before the bill is read back.
TEST(BillingController, BillOutlivesTheViewsThatWatchedIt)
{
    TestShop env;
    auto watcher = std::make_unique<QObject>();
    env.container().watch(billingControllerProvider, watcher.get())->addItem(plain(1));
    watcher.reset();
    processEvents();
    EXPECT_EQ(quantities(env.container().read(billingControllerProvider)->state()), QList<qint64>{1});
}

// What a cashier can type or load, through every road into the bill: a refused value leaves the
// bill as it was, and whatever the bill holds checks out as finite, non-negative figures.
TEST(BillingController, ImpossibleQuantitiesAndPricesNeverReachTheBill)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Item 7 at 100 with the given percent and fixed discount, for the cases that test discount
    // bounds.
    const auto withDiscount = [](double percent, double amount) {
        Item item = plain(7, 100);
        item.discountPercent = percent;
        item.discountAmount = amount;
        return item;
    };
    // act returns whether the controller took the value, which the test compares with taken;
    // prepare, when set, runs first, for example to put a discounted line on the bill.
    struct Case
    {
        const char *what;
        std::function<bool(BillingController &)> act;
        bool taken;
        std::function<void(BillingController &)> prepare = nullptr;
    };
    // The bill starts with 5 units of item 1 at 10.
    const std::vector<Case> cases{
        {"99,999 units on a new line", [](BillingController &c) { return c.addItemUnits(plain(2), 99'999); }, true},
        {"100,000 units on a new line", [](BillingController &c) { return c.addItemUnits(plain(2), 100'000); }, false},
        {"the largest integer of units", [](BillingController &c) { return c.addItemUnits(plain(2), largest); }, false},
        {"units past the bound of a line", [](BillingController &c) { return c.addItemUnits(plain(1), 99'995); },
         false},
        {"a quantity of 99,999", [](BillingController &c) { return c.updateQuantity(plain(1), 99'999); }, true},
        {"a quantity of 1,000,000,000", [](BillingController &c) { return c.updateQuantity(plain(1), 1'000'000'000); },
         false},
        {"a price of 99,999,999.99", [](BillingController &c) { return c.overridePrice(plain(1), 99'999'999.99); },
         true},
        {"a price of 1e308", [](BillingController &c) { return c.overridePrice(plain(1), 1e308); }, false},
        {"an infinite price", [inf](BillingController &c) { return c.overridePrice(plain(1), inf); }, false},
        {"a price that is not a number", [nan](BillingController &c) { return c.overridePrice(plain(1), nan); }, false},
        {"a negative price", [](BillingController &c) { return c.overridePrice(plain(1), -5); }, false},
        {"a price below the line's discount amount",
         [withDiscount](BillingController &c) { return c.overridePrice(withDiscount(0, 30), 20); }, false,
         [withDiscount](BillingController &c) { c.addItem(withDiscount(0, 30)); }},
        {"a 100 % discount", [withDiscount](BillingController &c) { return c.addItem(withDiscount(100, 0)); }, true},
        {"a 150 % discount", [withDiscount](BillingController &c) { return c.addItem(withDiscount(150, 0)); }, false},
        {"a discount amount above the price",
         [withDiscount](BillingController &c) { return c.addItem(withDiscount(0, 150)); }, false},
        {"a manual item priced 1e308",
         [](BillingController &c) { return c.addItem(customCartItem(1, -1, u"Gift"_s, 1e308, 0)); }, false},
        {"a tax that is not a number",
         [nan](BillingController &c) { return c.addItem(customCartItem(1, -1, u"Gift"_s, 10, nan)); }, false},
        {"an estimate line of 120,000 units",
         [](BillingController &c) {
             // 120,000 exceeds the 99,999 a line holds, so the whole replacement is refused and
             // the 5 units of item 1 remain. Likewise 5 + 99,995 = 100,000 sinks the "past the
             // bound" case.
             return c.replaceCartContents({CartItem{plain(3), 120'000, false}}, 0, 9);
         },
         false},
        {"a bill discount that is not a number",
         [nan](BillingController &c) {
             // There is no refusal to report here, so the case counts as taken when the discount
             // afterwards is a number, whether it was replaced or the previous value kept.
             c.setDiscount(nan);
             return !std::isnan(c.state().discount);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestShop env;
        auto controller = env.controller();
        ASSERT_TRUE(controller->addItemUnits(plain(1), 5));
        if (c.prepare)
            c.prepare(*controller);
        // Waiting one full guard keeps the act from being dropped as a quick repeat of item 1 or
        // of prepare's add.
        env.advanceMs(BillingController::repeatGuardMs);
        const BillingState before = controller->state();
        EXPECT_EQ(c.act(*controller), c.taken);
        if (!c.taken) {
            EXPECT_EQ(controller->state().items, before.items);
        }

        // Every case is checked out, including accepted extremes such as 99,999 units or a price
        // of 99,999,999.99, so the stored totals are tested at the edges the controller allows.
        ASSERT_TRUE(await(controller->checkoutAndPrint(u"Cash"_s)));
        for (const Bill &bill : env.bills()) {
            EXPECT_TRUE(std::isfinite(bill.totalAmount) && bill.totalAmount >= 0) << bill.totalAmount;
            EXPECT_TRUE(std::isfinite(bill.taxAmount) && std::isfinite(bill.discountAmount));
        }
        for (const BillItem &line : env.billLines()) {
            EXPECT_TRUE(std::isfinite(line.total) && line.total >= 0) << line.total;
            EXPECT_TRUE(line.quantity >= 1 && line.quantity <= BillingController::maxLineQuantity) << line.quantity;
        }
    }
}

// The held bill is put straight into the held list, bypassing the controller's checks, so the test
// shows that recall checks each line itself: it refuses, the open bill stays empty and the held
// bill keeps its place.
TEST(BillingController, AHeldBillWithAnImpossibleLineStaysHeld)
{
    TestShop env;
    auto controller = env.controller();
    auto held = env.container().read(heldBillsProvider);
    held->add(HeldBill{u"Bulk"_s, {CartItem{plain(1), 120'000, false}}, 0, env.now});
    EXPECT_FALSE(controller->recallHeldBill(0));
    EXPECT_TRUE(controller->state().items.isEmpty());
    EXPECT_EQ(held->state().size(), 1);
    // lineProblem names the item, its units and the allowed range of 1 to 99,999 in one sentence.
    EXPECT_EQ(BillingController::lineProblem(held->state().at(0).items.at(0)),
              u"Item 1: 120000 units; a line holds 1 to 99,999."_s);
}
