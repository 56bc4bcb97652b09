#pragma once

#include <QtGlobal>

// The discount of one bill or estimate line: the per-unit amount times the quantity when that
// amount is above 0, else the percentage of price × quantity. The cart, checkout and the tax
// summaries all use this one rule, grouped as the shop's tax practice writes it (regrouping
// changes the last digits of some totals).
inline double lineDiscount(double unitPrice, qint64 quantity, double discountPercent, double discountAmount)
{
    const double q = double(quantity);
    if (discountAmount > 0)
        return discountAmount * q;
    return (unitPrice * q) * (discountPercent / 100);
}
