#include <gtest/gtest.h>

#include "features/billing/domain/estimatecart.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QuotationItem estimateLine(std::optional<qint64> itemId, const QString &name, double price, qint64 quantity,
                           double taxPercent = 0, double discountPercent = 0, double discountAmount = 0)
{
    QuotationItem line;
    line.itemId = itemId;
    line.itemName = name;
    line.itemPrice = price;
    line.quantity = quantity;
    line.taxPercent = taxPercent;
    line.discountPercent = discountPercent;
    line.discountAmount = discountAmount;
    return line;
}

Item catalogueItem(qint64 id, const QString &name, double price, bool priceIncludesTax = false)
{
    Item item;
    item.id = id;
    item.name = name;
    item.price = price;
    item.categoryId = 3;
    item.stockQty = 9;
    item.priceIncludesTax = priceIncludesTax;
    return item;
}

} // namespace

TEST(EstimateToCart, MapsEachKindOfLine)
{
    Quotation estimate;
    estimate.discountAmount = 25; // the estimate's own 5, plus the lines' 20
    QuotationItem tea = estimateLine(7, u"Masala Tea"_s, 22, 2, 5, 0, 4);   // per unit: 8 off
    QuotationItem cake = estimateLine(8, u"Cake"_s, 120, 1, 18, 10);         // 10 %: 12 off
    QuotationItem gone = estimateLine(99, u"Old item"_s, 50, 1);             // no longer in the catalogue
    QuotationItem wrap = estimateLine(std::nullopt, u"Gift wrap"_s, 15, 1, 0); // no item at all
    tea.hsnCode = u"0902"_s;
    const QList<Item> catalogue{catalogueItem(7, u"Tea"_s, 20), catalogueItem(8, u"Cake"_s, 118, true)};

    for (const bool shopInclusive : {false, true}) {
        SCOPED_TRACE(shopInclusive);
        const EstimateCart cart = estimateToCart(estimate, {tea, cake, gone, wrap}, catalogue, 4, shopInclusive);
        ASSERT_EQ(cart.lines.size(), 3);
        // The estimate's name, price, tax, discounts and HSN code win over the catalogue's.
        const CartItem &t = cart.lines[0];
        EXPECT_EQ(t.item.id, 7);
        EXPECT_EQ(t.item.name, u"Masala Tea"_s);
        EXPECT_EQ(t.item.price, 22);
        EXPECT_EQ(t.item.taxPercent, 5);
        EXPECT_EQ(t.item.discountAmount, 4);
        EXPECT_EQ(t.item.hsnCode, u"0902"_s);
        EXPECT_EQ(t.item.stockQty, 9);
        EXPECT_EQ(t.quantity, 2);
        EXPECT_EQ(t.taxInclusive, shopInclusive);
        // An item whose own price holds the tax stays inclusive whatever the shop says.
        EXPECT_TRUE(cart.lines[1].taxInclusive);
        const CartItem &w = cart.lines[2];
        EXPECT_EQ(w.item.id, -1);
        EXPECT_EQ(w.item.categoryId, 4);
        EXPECT_EQ(w.item.name, u"Gift wrap"_s);
        EXPECT_EQ(w.taxInclusive, shopInclusive);
        // Every line's discount comes off the stored one, the dropped line's too.
        EXPECT_DOUBLE_EQ(cart.discount, 25 - 8 - 12);
        // The dropped line is named, so the register can say what the bill lacks.
        EXPECT_EQ(cart.leftOut, QStringList{u"Old item"_s});
    }
}
