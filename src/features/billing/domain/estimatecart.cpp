/*
 * Turns a stored estimate into the register's open bill, one estimate line at a time. Free-text
 * lines become ad-hoc cart items that keep their discounts, catalogued lines take their current
 * catalogue row with the estimate's own values laid over it, and lines whose item is gone are only
 * named. The line discounts are summed during the loop so that the bill-level discount can be
 * worked out once all lines are done.
 */
#include "features/billing/domain/estimatecart.h"

#include <algorithm>

#include "core/database/linediscount.h"

EstimateCart estimateToCart(const Quotation &estimate, const QList<QuotationItem> &estimateLines,
                            const QList<Item> &catalogueRows, qint64 customCategoryId, bool shopPricesIncludeTax)
{
    EstimateCart cart;
    double lineDiscounts = 0.0;
    // Each ad-hoc line gets its own id, counting down: the first free-text line gets -1, the next
    // -2, and so on.
    qint64 nextCustomId = -1;
    for (const QuotationItem &line : estimateLines) {
        // Summed before the checks below, so a line that is left out still counts towards the
        // total that is taken off the stored discount.
        lineDiscounts += lineDiscount(line.itemPrice, line.quantity, line.discountPercent, line.discountAmount);
        if (!line.itemId) {
            // A free-text line keeps the discount the estimate gave it, so the bill charges what the
            // estimate promised.
            Item custom =
                customCartItem(customCategoryId, nextCustomId--, line.itemName, line.itemPrice, line.taxPercent);
            custom.discountPercent = line.discountPercent;
            custom.discountAmount = line.discountAmount;
            const bool inclusive = lineIncludesTax(custom, shopPricesIncludeTax);
            cart.lines.append(CartItem{std::move(custom), line.quantity, inclusive});
            continue;
        }
        // Found by id with a linear search, so the first catalogue row with a matching id wins.
        const auto row = std::find_if(catalogueRows.begin(), catalogueRows.end(),
                                      [&](const Item &i) { return i.id == *line.itemId; });
        if (row == catalogueRows.end()) {
            cart.leftOut.append(line.itemName);
            continue;
        }
        // The catalogue row supplies everything the estimate does not set. The name, price, tax,
        // discounts and HSN code come from the estimate line, so the bill charges what was quoted.
        Item item = *row;
        item.name = line.itemName;
        item.price = line.itemPrice;
        item.taxPercent = line.taxPercent;
        item.discountPercent = line.discountPercent;
        item.discountAmount = line.discountAmount;
        item.hsnCode = line.hsnCode;
        const bool inclusive = lineIncludesTax(item, shopPricesIncludeTax);
        cart.lines.append(CartItem{std::move(item), line.quantity, inclusive});
    }
    // Example: a stored discount of 50, made up of line discounts of 20 and 10, leaves 20 as the
    // bill's own discount.
    cart.discount = estimate.discountAmount - lineDiscounts;
    return cart;
}
