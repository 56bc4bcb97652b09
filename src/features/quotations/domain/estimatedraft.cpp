/*
 * Pure helpers for an estimate draft. The totals come from the register's own line sums, the
 * catalogue keeps lower-cased search keys next to the active items, and the line functions take
 * the list by value and return the changed copy.
 */
#include "features/quotations/domain/estimatedraft.h"

EstimateDraftTotals::EstimateDraftTotals(const QList<CartItem> &lines, double estimateDiscount)
    : m_estimateDiscount(estimateDiscount)
{
    const CartLineSums sums = sumCartLines(lines);
    // Adding the item discounts back gives the pre-discount amount, e.g. net 90 excluding tax with
    // 10 of item discounts gives a subtotal of 100.
    m_subtotal = sums.netExcludingTax + sums.itemDiscounts;
    m_itemDiscounts = sums.itemDiscounts;
    m_tax = sums.tax;
    m_linesTotal = sums.lineTotals;
}

EstimateCatalogue::EstimateCatalogue(const QList<Item> &items)
{
    for (const Item &item : items) {
        if (!item.isActive)
            continue;
        m_items.append(item);
        m_names.append(item.name.toLower());
        // An item with no code gets an empty string here, so the three lists stay index-aligned.
        m_codes.append(item.code ? item.code->toLower() : QString());
    }
}

QList<Item> EstimateCatalogue::match(const QString &query) const
{
    QList<Item> out;
    // The scan stops as soon as maxShown items have matched.
    for (qsizetype i = 0; i < m_items.size() && out.size() < maxShown; ++i) {
        // The query is compared as given, so it must already be lower-cased; an empty query
        // matches every item.
        if (query.isEmpty() || m_names[i].contains(query) || (m_items[i].code && m_codes[i].contains(query)))
            out.append(m_items[i]);
    }
    return out;
}

CartItem estimateLine(const Item &item, qint64 quantity, bool shopPricesIncludeTax)
{
    return CartItem{item, quantity, lineIncludesTax(item, shopPricesIncludeTax)};
}

QList<CartItem> addCatalogueItem(QList<CartItem> lines, const Item &item, bool shopPricesIncludeTax)
{
    for (CartItem &line : lines) {
        // Lines are matched by item id, so a second add of the same item raises that line's
        // quantity.
        if (line.item.id == item.id) {
            line = line.copyWith(std::nullopt, line.quantity + 1);
            return lines;
        }
    }
    lines.append(estimateLine(item, 1, shopPricesIncludeTax));
    return lines;
}

QList<CartItem> changeQuantity(QList<CartItem> lines, qsizetype index, qint64 delta)
{
    // An index outside the list leaves the lines unchanged.
    if (index < 0 || index >= lines.size())
        return lines;
    // E.g. quantity 1 with delta −1 gives 0, so the line is removed.
    const qint64 next = lines[index].quantity + delta;
    if (next > 0)
        lines[index] = lines[index].copyWith(std::nullopt, next);
    else
        lines.removeAt(index);
    return lines;
}
