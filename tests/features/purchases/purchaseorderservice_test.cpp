/*
 * Checks the purchase-order receipt service against a real database. PoEnv seeds one supplier and
 * writes orders with their lines in one transaction. Each test then receives orders and checks
 * stock, the order's status and its receipt time.
 */
#include <gtest/gtest.h>

#include "features/purchases/data/purchaseorderservice.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct PoEnv : TestShop
{
    PoEnv() : TestShop({.standingClock = false, .fakePrinters = false}) {}
    qint64 supplier =
        await(db->run([](Connection &c) { return c.suppliers().insert(SuppliersCompanion::insert(u"Acme"_s)); }));
    qint64 order(const QList<std::pair<qint64, qint64>> &lines)
    {
        // Header and lines are written in one transaction, so no order is left without the lines
        // it was given; an empty list gives a line-less order.
        return await(db->transaction([this, lines](Connection &c) {
            const qint64 id = c.purchaseOrders().insert(PurchaseOrdersCompanion::insert(supplier));
            for (const auto &[item, qty] : lines)
                c.purchaseOrderLines().insert(PurchaseOrderLinesCompanion::insert(id, item, qty));
            return id;
        }));
    }
    PurchaseOrder po(qint64 id)
    {
        // Dereferences the lookup, so callers must pass an id that exists.
        return *await(db->run([id](Connection &c) { return c.purchaseOrders().findById(id); }));
    }
};
} // namespace

TEST(PurchaseOrderService, ReceivesOnceAndSaysWhatHappened)
{
    PoEnv env;
    const qint64 a = env.addItem(u"A"_s, 1, {.stock = 10}).id;
    const qint64 b = env.addItem(u"B"_s, 1, {.unlimited = true, .active = false}).id;
    const qint64 c = env.addItem(u"C"_s, 1, {.stock = -4}).id;
    // Both lines of a count, so a ends at 10 + 5 + 3 = 18. c starts below zero and ends at -4 + 10
    // = 6. b, unlimited and inactive, still ends at 2.
    const qint64 full = env.order({{a, 5}, {a, 3}, {b, 2}, {c, 10}});
    const qint64 empty = env.order({});

    struct Step
    {
        qint64 order;
        ReceiveResult result;
    };
    // Order matters: the second receipt of full must report AlreadyReceived and leave stock as the
    // first left it. Only two orders exist, so 9999 matches none.
    const std::vector<Step> steps = {{full, ReceiveResult::Received},
                                     {full, ReceiveResult::AlreadyReceived},
                                     {empty, ReceiveResult::NoLines},
                                     {9999, ReceiveResult::NotFound}};
    for (const Step &s : steps)
        EXPECT_EQ(await(PurchaseOrderService::receivePurchaseOrder(*env.db, s.order)), s.result) << s.order;
    EXPECT_EQ(env.stockOf(a), 18);
    EXPECT_EQ(env.stockOf(b), 2);
    EXPECT_EQ(env.stockOf(c), 6);
    EXPECT_EQ(env.po(full).status, u"received"_s);
    EXPECT_TRUE(env.po(full).receivedAt);
    EXPECT_EQ(env.po(empty).status, u"draft"_s);
}

TEST(PurchaseOrderService, ADeletedItemRollsTheReceiptBack)
{
    PoEnv env;
    const qint64 a = env.addItem(u"A"_s, 1, {.stock = 10}).id;
    const qint64 gone = env.addItem(u"Gone"_s, 1).id;
    const qint64 order = env.order({{a, 5}, {gone, 1}});
    // Deleting the item after the order is made leaves a line pointing at nothing. The receipt
    // throws, and a's stock, the status and receivedAt all show that the whole receipt was undone.
    env.deleteItem(gone);
    EXPECT_ANY_THROW(await(PurchaseOrderService::receivePurchaseOrder(*env.db, order)));
    EXPECT_EQ(env.stockOf(a), 10);
    EXPECT_EQ(env.po(order).status, u"draft"_s);
    EXPECT_FALSE(env.po(order).receivedAt);
}
