/*
 * Checks the cart's pure arithmetic and display helpers without a database. It covers per-line
 * discount, tax and total of CartItem for prices with and without tax, and BillingState totals
 * folded over its lines. It also covers which fields copyWith carries, bill labels, and stock
 * status texts and colours. Every test item is built by the local item() through customCartItem.
 */
#include <gtest/gtest.h>

#include "core/database/billdisplay.h"
#include "core/look/stockstatuscolor.h"
#include "features/billing/domain/billingstate.h"
#include "features/inventory/domain/stockutils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// customCartItem's first argument becomes the category, so every item here sits in category 1; an
// id of 0 or below makes a custom line.
Item item(qint64 id, double price, double tax, double discountPercent = 0, double discountAmount = 0)
{
    Item i = customCartItem(1, id, u"Item %1"_s.arg(id), price, tax);
    i.discountPercent = discountPercent;
    i.discountAmount = discountAmount;
    return i;
}

// The inputs come first, then the expected itemDiscount, grossAfterItemDiscount, net, tax and
// total, in the order of the column header in LineArithmetic.
struct LineCase
{
    const char *name;
    double price, quantity, tax, discountPercent, discountAmount;
    bool inclusive;
    double itemDiscount, gross, net, tax_, total;
};

} // namespace

TEST(CartItem, LineArithmetic)
{
    // Row two: an amount of 5 per unit on quantity 2 gives a discount of 10, and the 10 percent is
    // ignored. That leaves gross 190, tax 22.8 at 12 percent and total 212.8. Row three, with tax
    // included: 118 × 100/118 gives net 100 and tax 18. At a rate of -100, net stays equal to
    // gross instead of dividing by zero.
    const LineCase cases[] = {
        // name                               p     q  t    d   a  incl   disc  gross  net    tax    total
        {"exclusive with percentage", 100, 2, 18, 10, 0, false, 20, 180, 180, 32.4, 212.4},
        {"per-unit amount wins over percent", 100, 2, 12, 10, 5, false, 10, 190, 190, 22.8, 212.8},
        {"inclusive carves the tax out", 118, 1, 18, 0, 0, true, 0, 118, 100, 18, 118},
        {"inclusive with zero tax", 50, 3, 0, 0, 0, true, 0, 150, 150, 0, 150},
        {"negative tax adds nothing", 50, 2, -5, 0, 0, false, 0, 100, 100, 0, 100},
        {"inclusive negative tax", 50, 2, -5, 0, 0, true, 0, 100, 100 * (100 / 95.0), 0, 100},
        {"inclusive rate at -100 keeps gross", 10, 1, -100, 0, 0, true, 0, 10, 10, 0, 10},
        {"discount above price goes negative", 10, 1, 10, 0, 15, false, 15, -5, -5, -0.5, -5.5},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The quantity column is a double but the line takes qint64, so it is truncated here.
        const CartItem line{item(1, c.price, c.tax, c.discountPercent, c.discountAmount), qint64(c.quantity),
                            c.inclusive};
        EXPECT_DOUBLE_EQ(line.itemDiscount(), c.itemDiscount);
        EXPECT_DOUBLE_EQ(line.grossAfterItemDiscount(), c.gross);
        EXPECT_DOUBLE_EQ(line.netAmountExcludingTax(), c.net);
        EXPECT_DOUBLE_EQ(line.itemTax(), c.tax_);
        EXPECT_DOUBLE_EQ(line.total(), c.total);
    }
}

TEST(CartItem, GroupsOperationsAsWritten)
{
    // (p × q) × (d ÷ 100) and gross × (t ÷ 100) differ in the last bits from other groupings.
    const CartItem line{item(1, 0.7, 7, 3.3), 3, false};
    const double discount = (0.7 * 3.0) * (3.3 / 100);
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so the exact bits of this grouping are required.
    EXPECT_EQ(line.itemDiscount(), discount);
    const double gross = 0.7 * 3.0 - discount;
    EXPECT_EQ(line.itemTax(), gross * (7 / 100.0));
    const CartItem inclusive{item(1, 0.7, 7, 3.3), 3, true};
    EXPECT_EQ(inclusive.netAmountExcludingTax(), gross * (100 / (7 + 100.0)));
}

TEST(CartItem, CopyWithKeepsTheFlagAndCustomLinesAreBelowOne)
{
    const CartItem line{item(4, 10, 5), 2, true};
    const CartItem more = line.copyWith(std::nullopt, 7);
    EXPECT_EQ(more.quantity, 7);
    EXPECT_TRUE(more.taxInclusive);
    EXPECT_EQ(more.item, line.item);
    // An id of 0 or below marks a custom line; id 1 does not.
    EXPECT_TRUE(isCustomCartLine(CartItem{item(0, 1, 0), 1, false}));
    EXPECT_TRUE(isCustomCartLine(CartItem{item(-3, 1, 0), 1, false}));
    EXPECT_FALSE(isCustomCartLine(CartItem{item(1, 1, 0), 1, false}));

    const Item custom = customCartItem(9, -1, u"Gift wrap"_s, 30, 5);
    EXPECT_EQ(custom.categoryId, 9);
    EXPECT_EQ(custom.discountAmount, 0.0);
    EXPECT_FALSE(custom.unlimitedStock);
    EXPECT_TRUE(custom.isActive);
    EXPECT_FALSE(custom.priceIncludesTax);
    EXPECT_EQ(custom.code, std::nullopt);
}

// An empty state folds to zeros. With lines, the bill discount of 50 adds to the item discount of
// 20 for totalDiscount 70, but total subtracts only the 50, because the line totals already carry
// their own discounts.
TEST(BillingState, TotalsFoldOverLines)
{
    const BillingState empty;
    EXPECT_EQ(empty.subtotal(), 0.0);
    EXPECT_EQ(empty.taxAmount(), 0.0);
    EXPECT_EQ(empty.itemDiscountsTotal(), 0.0);
    EXPECT_EQ(empty.totalDiscount(), 0.0);
    EXPECT_EQ(empty.total(), 0.0);
    EXPECT_EQ(empty.totalQuantity(), 0);

    BillingState bill;
    bill.items = {CartItem{item(1, 100, 18, 10), 2, false}, CartItem{item(2, 118, 18), 1, true}};
    bill.discount = 50;
    EXPECT_DOUBLE_EQ(bill.subtotal(), 180 + 100);
    EXPECT_DOUBLE_EQ(bill.taxAmount(), 32.4 + 18);
    EXPECT_DOUBLE_EQ(bill.itemDiscountsTotal(), 20);
    EXPECT_DOUBLE_EQ(bill.totalDiscount(), 70);
    EXPECT_DOUBLE_EQ(bill.total(), 212.4 + 118 - 50);
    EXPECT_NEAR(bill.total(), bill.subtotal() + bill.taxAmount() - bill.discount, 1e-9);
    EXPECT_EQ(bill.totalQuantity(), 3);

    // Not clamped: a discount above the lines makes the bill negative.
    EXPECT_LT(bill.copyWith(std::nullopt, 1000.0).total(), 0);

    // A held bill with the same lines and discount totals exactly what the live bill does.
    const HeldBill held{u"Table 4"_s, bill.items, 50, QDateTime()};
    EXPECT_DOUBLE_EQ(held.total(), bill.total());
}

// copyWith replaces the lines, the discount and the processing flag, and carries activeQuotationId
// across unchanged.
TEST(BillingState, CopyWithKeepsTheSourceEstimate)
{
    BillingState fromEstimate;
    fromEstimate.activeQuotationId = 17;
    const BillingState next = fromEstimate.copyWith(QList<CartItem>{}, 5.0, true);
    EXPECT_EQ(next.activeQuotationId, 17);
    EXPECT_TRUE(next.isProcessing);
    EXPECT_EQ(next.discount, 5.0);
}

// The label uses billNumber and falls back to the row id when there is no number.
TEST(BillDisplay, LabelUsesBillNumberElseId)
{
    Bill bill;
    bill.id = 311;
    bill.billNumber = 7;
    EXPECT_EQ(displayBillNumber(bill), 7);
    EXPECT_EQ(formatBillLabel(bill), u"Bill #7"_s);
    bill.billNumber = std::nullopt;
    EXPECT_EQ(formatBillLabel(bill), u"Bill #311"_s);
}

// The cases show the bands: at or below 0 is out, 1 to 10 is low and 11 or more is in stock. The
// unlimited flag overrides any quantity, even a negative one. Only the unlimited colour differs in
// dark mode.
TEST(StockHelpers, ClassesAndTexts)
{
    struct StockCase
    {
        qint64 qty;
        bool unlimited;
        QString shown, label;
        bool low, out;
        QRgb light;
    };
    const StockCase cases[] = {
        {0, false, u"0"_s, u"Out of Stock"_s, false, true, 0xFFE53E3E},
        {1, false, u"1"_s, u"Low Stock"_s, true, false, 0xFFED8936},
        {10, false, u"10"_s, u"Low Stock"_s, true, false, 0xFFED8936},
        {11, false, u"11"_s, u"In Stock"_s, false, false, 0xFF38A169},
        {-3, false, u"-3"_s, u"Out of Stock"_s, false, true, 0xFFE53E3E},
        {-3, true, u"∞"_s, u"Unlimited"_s, false, false, 0xFF1A227F},
        {5, true, u"∞"_s, u"Unlimited"_s, false, false, 0xFF1A227F},
    };
    for (const StockCase &c : cases) {
        SCOPED_TRACE(c.qty);
        Item i = item(1, 1, 0);
        i.stockQty = c.qty;
        i.unlimitedStock = c.unlimited;
        EXPECT_EQ(formatAvailableStock(i), c.shown);
        EXPECT_EQ(stockStatusLabel(i), c.label);
        EXPECT_EQ(isLowStock(i), c.low);
        EXPECT_EQ(isOutOfStock(i), c.out);
        EXPECT_EQ(stockStatusColor(i, false), c.light);
        EXPECT_EQ(stockStatusColor(i, true), c.unlimited ? 0xFF9BA3FF : c.light);
    }
}
