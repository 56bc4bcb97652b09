/*
 * Tests sales returns at two levels. SalesReturnService is checked against a TestShop database: it
 * stores a return head with its item rows, raises stock, and refuses empty, failing or repeated
 * returns with nothing written. buildReturnLines is checked on its own: it turns typed quantities
 * on a bill's lines into refund lines, or into the first error in bill order.
 */
#include <gtest/gtest.h>

#include "features/returns/data/salesreturnservice.h"
#include "features/returns/domain/returnlines.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

TEST(SalesReturnService, StoresTheReturnAndPutsStockBack)
{
    TestShop env({.standingClock = false, .fakePrinters = false});
    const qint64 tea = env.addItem(u"Tea"_s, 10, {.stock = 5}).id;
    const qint64 cake = env.addItem(u"Cake"_s, 50, {.unlimited = true}).id;
    const qint64 bill = env.addBill({});
    EXPECT_FALSE(await(SalesReturnService::hasReturnForBill(*env.db, bill)));

    // The fields read as item id, name, quantity, refund total, HSN code and tax percent, as the
    // checks below bear out.
    const QList<SalesReturnLineInput> lines = {
        {tea, u"Tea"_s, 1, 105.0, u"0902"_s, 5.0},
        {tea, u"Tea"_s, 2, 20.0, std::nullopt, 0.0},
        {cake, u"Cake"_s, 2, 118.0, std::nullopt, 18.0},
    };
    const qint64 id = await(SalesReturnService::submitReturn(*env.db, lines, bill, u"UPI"_s));
    // Both Tea lines add back: 5 + 1 + 2 = 8.
    EXPECT_EQ(env.stockOf(tea), 8);
    EXPECT_EQ(env.stockOf(cake), 2); // unlimited stock is raised all the same
    EXPECT_TRUE(await(SalesReturnService::hasReturnForBill(*env.db, bill)));

    const auto head = *await(env.db->run([id](Connection &c) { return c.salesReturns().findById(id); }));
    EXPECT_EQ(head.originalBillId, bill);
    // The sum of the line totals: 105 + 20 + 118 = 243.
    EXPECT_DOUBLE_EQ(head.refundTotal, 243.0);
    // The tax held inside each inclusive total: 105 at 5% holds 5, 20 at 0% holds none and 118 at
    // 18% holds 18, so 23.
    EXPECT_NEAR(head.refundTax, 23.0, 1e-9);
    EXPECT_EQ(head.paymentMode, u"UPI"_s);
    EXPECT_FALSE(head.notes);
    const auto rows =
        await(env.db->run([](Connection &c) { return c.salesReturnItems().select().orderBy(u"id"_s).get(); }));
    // There is one item row per input line, in input order: only the first carries an HSN code,
    // and each row points back at the new return's id.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].hsnCode, u"0902"_s);
    EXPECT_EQ(rows[2].itemName, u"Cake"_s);
    EXPECT_EQ(rows[2].returnId, id);
}

TEST(SalesReturnService, RefusalsWriteNothing)
{
    TestShop env({.standingClock = false, .fakePrinters = false});
    const qint64 tea = env.addItem(u"Tea"_s, 10, {.stock = 5}).id;
    const qint64 gone = env.addItem(u"Gone"_s, 10, {.stock = 5}).id;
    env.deleteItem(gone);
    const qint64 bill = env.addBill({});
    const qint64 other = env.addBill({});

    // An empty list of lines is refused as an invalid argument.
    EXPECT_THROW(await(SalesReturnService::submitReturn(*env.db, {}, bill, u"Cash"_s)), std::invalid_argument);
    // A deleted item rolls back the whole return, the lines before it included.
    EXPECT_ANY_THROW(await(SalesReturnService::submitReturn(
        *env.db, {{tea, u"Tea"_s, 1, 10, {}, 0}, {gone, u"Gone"_s, 1, 10, {}, 0}}, bill, u"Cash"_s)));
    // These checks come after both refusals: neither left a head, an item row or a stock change
    // behind.
    EXPECT_EQ(env.count(u"sales_returns"_s), 0);
    EXPECT_EQ(env.count(u"sales_return_items"_s), 0);
    EXPECT_EQ(env.stockOf(tea), 5);

    // Two submits of one bill: the second is refused and stock rises once.
    auto first = SalesReturnService::submitReturn(*env.db, {{tea, u"Tea"_s, 2, 20, {}, 0}}, other, u"Cash"_s);
    // Both submits exist before either is awaited. The second is still refused, with the same
    // message the screen shows.
    auto second = SalesReturnService::submitReturn(*env.db, {{tea, u"Tea"_s, 2, 20, {}, 0}}, other, u"Cash"_s);
    await(std::move(first));
    try {
        await(std::move(second));
        ADD_FAILURE() << "second return accepted";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "A return is already recorded for this bill.");
    }
    // 5 + 2 = 7: only the first return's quantity came back to stock.
    EXPECT_EQ(env.stockOf(tea), 7);
    EXPECT_EQ(env.count(u"sales_returns"_s), 1);
}

TEST(ReturnLines, ChecksLinesInBillOrderAndRefundsTheirShare)
{
    // The three lines below total 200 + 50 + 50 = 300, so a bill total of 300 means no bill
    // discount, and each refund is its plain share of the line total.
    Bill bill;
    bill.totalAmount = 300;
    // A null item id makes a line with no linked item; every line carries 18% tax.
    const auto line = [](std::optional<qint64> item, QString name, qint64 qty, double total) {
        BillItem l;
        l.itemId = item;
        l.itemName = name;
        l.quantity = qty;
        l.total = total;
        l.taxPercent = 18;
        return l;
    };
    const QList<BillItem> lines = {line(1, u"Tea"_s, 4, 200), line(std::nullopt, u"Tip"_s, 1, 50),
                                   line(2, u"Cake"_s, 2, 50)};
    struct Case
    {
        QStringList quantities;
        QString error;
        QList<double> refunds;
    };
    // Each case gives one typed quantity per line in bill order. A blank is read as 0, " 2 " as 2,
    // and "abc" as nothing returned. Tip's 2 over 1 sold reports excess rather than the missing
    // item, and the Tip error wins over Cake's excess because Tip comes first.
    const std::vector<Case> cases = {
        {{u"1"_s, u"0"_s, u""_s}, {}, {50.0}},
        {{u" 2 "_s, u"abc"_s, u"2"_s}, {}, {100.0, 50.0}},
        {{u"0"_s, u"0"_s, u"0"_s}, {}, {}},
        {{u"5"_s, u"1"_s, u"0"_s}, u"Return qty for Tea exceeds sold qty"_s, {}},
        {{u"1"_s, u"1"_s, u"3"_s}, u"Cannot return \"Tip\" (no item linked)"_s, {}},
        {{u"1"_s, u"2"_s, u"0"_s}, u"Return qty for Tip exceeds sold qty"_s, {}},
        {{u"0"_s, u"0"_s, u"3"_s}, u"Return qty for Cake exceeds sold qty"_s, {}},
    };
    for (const Case &c : cases) {
        // In every error case no refund lines come back. All zeros give neither lines nor an
        // error.
        const ReturnLines got = buildReturnLines(bill, lines, c.quantities);
        EXPECT_EQ(got.error, c.error) << c.quantities.join(u',').toStdString();
        QList<double> refunds;
        for (const auto &l : got.lines)
            refunds << l.lineTotal;
        EXPECT_EQ(refunds, c.refunds) << c.quantities.join(u',').toStdString();
    }

    // A bill-level discount: 300 lines billed at 240 refund four fifths of each share.
    bill.totalAmount = 240;
    // 240 / 300 = 0.8: Tea's 1 of 4 is 50 × 0.8 = 40, Cake's 2 of 2 is 50 × 0.8 = 40, and Tip's 0
    // makes no line.
    const ReturnLines discounted = buildReturnLines(bill, lines, {u"1"_s, u"0"_s, u"2"_s});
    ASSERT_EQ(discounted.lines.size(), 2);
    EXPECT_DOUBLE_EQ(discounted.lines[0].lineTotal, 40.0);
    EXPECT_DOUBLE_EQ(discounted.lines[1].lineTotal, 40.0);
    // The second returned line is Cake, item 2, so a skipped line leaves no gap, and the line
    // keeps the bill line's tax percent.
    EXPECT_EQ(discounted.lines[1].itemId, 2);
    EXPECT_EQ(discounted.lines[1].taxPercent, 18.0);
}
