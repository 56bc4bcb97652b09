#pragma once

#include <QList>

#include <optional>

#include "core/database/records.h"

// One line of a bill: the line's own copy of the item, a quantity and whether the price already
// holds the tax. Every money figure of a sale comes from these getters; nothing is rounded.
struct CartItem
{
    Item item;
    qint64 quantity = 1;
    // Fixed when the line is made; a later change of the shop setting does not reach it.
    bool taxInclusive = false;

    // The flag is always carried over.
    CartItem copyWith(std::optional<Item> item, std::optional<qint64> quantity = std::nullopt) const;

    // The per-unit amount times the quantity when above 0, else the percentage of price × quantity.
    double itemDiscount() const;
    // Price × quantity less the item discount.
    double grossAfterItemDiscount() const;
    // The gross without its tax: carved out for an inclusive line, the gross itself otherwise.
    double netAmountExcludingTax() const;
    // 0 when the rate is 0 or below.
    double itemTax() const;
    // The gross for an inclusive line, the gross plus tax otherwise.
    double total() const;

    bool operator==(const CartItem &) const = default;
};

// Whether a new line holds its tax inside its price: the item's own mark, else the shop's setting
// as it stands when the line is made. The register, the estimate loader and the estimate builder
// all decide it here, so an estimate is priced as the bill made from it.
bool lineIncludesTax(const Item &item, bool shopPricesIncludeTax);

// The sums of a bill's or an estimate's lines, each a fold in list order from 0; nothing is
// rounded or clamped.
struct CartLineSums
{
    double netExcludingTax = 0.0;
    double tax = 0.0;
    double itemDiscounts = 0.0;
    double lineTotals = 0.0;
    qint64 quantity = 0;
};
CartLineSums sumCartLines(const QList<CartItem> &lines);

// A line without a catalogue item carries an ad-hoc item whose id is below 1.
bool isCustomCartLine(const CartItem &line);

// The item of an ad-hoc line: no discounts, code, HSN or image; stock 0, limited; active; sort 0;
// price without tax.
Item customCartItem(qint64 categoryId, qint64 id, const QString &name, double price, double taxPercent);
