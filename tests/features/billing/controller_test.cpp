#include <gtest/gtest.h>

#include "core/state/shopprofile.h"
#include "features/billing/data/diningtables.h"
#include "features/billing/domain/billingproviders.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Item plain(qint64 id, double price = 10)
{
    return customCartItem(1, id, u"Item %1"_s.arg(id), price, 0);
}

QList<qint64> quantities(const BillingState &s)
{
    QList<qint64> out;
    for (const CartItem &line : s.items)
        out << line.quantity;
    return out;
}

} // namespace

TEST(BillingController, SameItemWithin250MsIsDropped)
{
    TestShop env;
    auto controller = env.container().watch(billingControllerProvider, &env.container());
    controller->addItem(plain(1));
    env.advanceMs(100);
    controller->addItem(plain(1));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{1});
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
    controller->replaceCartContents(
        {CartItem{discounted, 1, true}, CartItem{plain(2), 2, false}, CartItem{discounted, 4, true}}, 3);

    controller->updateQuantity(plain(2), 5);
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{1, 5, 4}));
    controller->updateQuantity(plain(9), 5); // not in the bill
    EXPECT_EQ(quantities(controller->state()), (QList<qint64>{1, 5, 4}));

    controller->overridePrice(discounted, 80);
    const CartItem &repriced = controller->state().items[0];
    EXPECT_EQ(repriced.item.price, 80);
    EXPECT_EQ(repriced.item.discountPercent, 5);
    EXPECT_EQ(repriced.item.taxPercent, 12);
    EXPECT_TRUE(repriced.taxInclusive);
    EXPECT_EQ(controller->state().items[2].item.price, 100); // only the first line of that id

    controller->updateQuantity(discounted, 0); // removes every line of the item
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{5});
    controller->setDiscount(-4);
    EXPECT_EQ(controller->state().discount, -4);
    controller->removeItem(plain(2));
    EXPECT_TRUE(controller->state().items.isEmpty());
}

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

    controller->addItem(plain(7));
    EXPECT_TRUE(controller->recallHeldBill(0));
    EXPECT_EQ(quantities(controller->state()), QList<qint64>{5});
    EXPECT_EQ(controller->state().discount, 2);
    EXPECT_EQ(controller->state().activeQuotationId, std::nullopt);
    EXPECT_TRUE(held->state().isEmpty());
    EXPECT_FALSE(controller->recallHeldBill(0));
}

TEST(BillingController, BillOutlivesTheViewsThatWatchedIt)
{
    TestShop env;
    auto watcher = std::make_unique<QObject>();
    env.container().watch(billingControllerProvider, watcher.get())->addItem(plain(1));
    watcher.reset();
    processEvents();
    EXPECT_EQ(quantities(env.container().read(billingControllerProvider)->state()), QList<qint64>{1});
}
