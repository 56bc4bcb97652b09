#pragma once

#include <QList>
#include <QStringList>

#include "core/database/cartitem.h"
#include "core/database/records.h"

// The open bill an estimate becomes: its lines and the bill's own discount, and the names of the
// estimate's lines it could not hold, their items gone from the catalogue.
struct EstimateCart
{
    QList<CartItem> lines;
    double discount = 0.0;
    QStringList leftOut;
};

// Maps an estimate onto the register. A line without an item becomes an ad-hoc line (ids -1, -2, …
// in customCategoryId, inclusive when the shop's prices are) keeping its discounts; a line whose
// item is among catalogueRows takes that item with the estimate's name, price, tax, discounts and
// HSN code; a line whose item is gone is left out and named in leftOut. The stored discount holds
// the line discounts too and the lines bring their own, so the bill keeps only the estimate's own
// discount.
EstimateCart estimateToCart(const Quotation &estimate, const QList<QuotationItem> &estimateLines,
                            const QList<Item> &catalogueRows, qint64 customCategoryId, bool shopPricesIncludeTax);
