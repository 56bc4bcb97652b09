#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/database/cartitem.h"

// The running figures of an estimate: from its lines, summed as the register sums a bill's, and
// the estimate-level discount amount. Nothing is rounded.
class EstimateDraftTotals
{
public:
    EstimateDraftTotals(const QList<CartItem> &lines, double estimateDiscount);
    // The lines before their discounts and without the tax their totals hold, so that subtotal
    // less discount plus tax is the total for inclusive and exclusive lines alike.
    double subtotal() const { return m_subtotal; }
    double itemDiscountsTotal() const { return m_itemDiscounts; }
    double taxAmount() const { return m_tax; }
    double totalDiscount() const { return m_itemDiscounts + m_estimateDiscount; }
    double total() const { return m_linesTotal - m_estimateDiscount; }

private:
    double m_subtotal = 0.0;
    double m_itemDiscounts = 0.0;
    double m_tax = 0.0;
    double m_linesTotal = 0.0;
    double m_estimateDiscount = 0.0;
};

// The active catalogue as the estimate picker searches it: lower-cased names and codes kept once.
class EstimateCatalogue
{
public:
    static constexpr int maxShown = 80;
    EstimateCatalogue() = default;
    // Keeps the active items, in the order given.
    explicit EstimateCatalogue(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    // The first 80 items, in catalogue order, whose lower-cased name or code contains the query
    // (trimmed and lower-cased by the caller); every item for an empty query.
    QList<Item> match(const QString &query) const;

private:
    QList<Item> m_items;
    QStringList m_names;
    QStringList m_codes;
};

// A new estimate line, holding its tax inside the price exactly when a bill's line of that item
// would (lineIncludesTax), so the bill made from the estimate charges what it promised.
CartItem estimateLine(const Item &item, qint64 quantity, bool shopPricesIncludeTax);
// Adds one unit of a catalogue item: its line grows in place, or a new line of 1 is appended.
QList<CartItem> addCatalogueItem(QList<CartItem> lines, const Item &item, bool shopPricesIncludeTax);
// "+" and "−": the new quantity replaces the line's, and 0 or less removes it.
QList<CartItem> changeQuantity(QList<CartItem> lines, qsizetype index, qint64 delta);

// What an estimate made from the register's open bill starts with: its lines and bill discount.
struct EstimateSeed
{
    QList<CartItem> lines;
    double discount = 0.0;
};
