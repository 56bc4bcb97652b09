/*
 * Computes each cart line's money figures from its item copy, quantity and tax-inclusive flag, in
 * a chain: the discount feeds the gross, and the gross feeds the net, the tax and the total.
 * sumCartLines folds these getters over a list. The remaining helpers decide the tax flag and
 * build or recognise ad-hoc lines.
 */
#include "core/database/cartitem.h"

#include "core/database/linediscount.h"

CartItem CartItem::copyWith(std::optional<Item> newItem, std::optional<qint64> newQuantity) const
{
    // An empty argument keeps the line's current item or quantity.
    return CartItem{newItem ? std::move(*newItem) : item, newQuantity.value_or(quantity), taxInclusive};
}

double CartItem::itemDiscount() const
{
    return lineDiscount(item.price, quantity, item.discountPercent, item.discountAmount);
}

double CartItem::grossAfterItemDiscount() const
{
    return item.price * double(quantity) - itemDiscount();
}

double CartItem::netAmountExcludingTax() const
{
    const double gross = grossAfterItemDiscount();
    const double t = item.taxPercent;
    // The guard keeps the divisor above zero. Example: gross 118 at 18% gives 118 × 100/118 = 100.
    if (taxInclusive && t + 100 > 0)
        return gross * (100 / (t + 100));
    return gross;
}

double CartItem::itemTax() const
{
    const double t = item.taxPercent;
    if (t <= 0)
        return 0.0;
    const double gross = grossAfterItemDiscount();
    // For an inclusive line the tax is whatever the net carved out, e.g. 118 − 100 = 18.
    if (taxInclusive)
        return gross - netAmountExcludingTax();
    // An exclusive line adds the rate on top: a gross of 100 at 18% gives 18.
    return gross * (t / 100);
}

double CartItem::total() const
{
    const double gross = grossAfterItemDiscount();
    // An inclusive gross already holds its tax, so adding itemTax would count it twice.
    return taxInclusive ? gross : gross + itemTax();
}

bool lineIncludesTax(const Item &item, bool shopPricesIncludeTax)
{
    return item.priceIncludesTax || shopPricesIncludeTax;
}

CartLineSums sumCartLines(const QList<CartItem> &lines)
{
    CartLineSums sums;
    for (const CartItem &line : lines) {
        sums.netExcludingTax += line.netAmountExcludingTax();
        sums.tax += line.itemTax();
        sums.itemDiscounts += line.itemDiscount();
        sums.lineTotals += line.total();
        sums.quantity += line.quantity;
    }
    return sums;
}

bool isCustomCartLine(const CartItem &line)
{
    // Catalogue items have ids of 1 or more, so 0 and negative ids mark ad-hoc lines.
    return line.item.id < 1;
}

Item customCartItem(qint64 categoryId, qint64 id, const QString &name, double price, double taxPercent)
{
    Item item;
    item.id = id;
    item.name = name;
    item.code = std::nullopt;
    item.categoryId = categoryId;
    item.price = price;
    item.taxPercent = taxPercent;
    item.discountPercent = 0.0;
    item.discountAmount = 0.0;
    item.hsnCode = std::nullopt;
    item.imagePath = std::nullopt;
    item.stockQty = 0;
    item.unlimitedStock = false;
    item.isActive = true;
    item.sortOrder = 0;
    item.priceIncludesTax = false;
    return item;
}
