#include "features/billing/domain/billingstate.h"

namespace {

double lineTotals(const QList<CartItem> &items)
{
    double sum = 0.0;
    for (const CartItem &line : items)
        sum += line.total();
    return sum;
}

} // namespace

BillingState BillingState::copyWith(std::optional<QList<CartItem>> newItems, std::optional<double> newDiscount,
                                    std::optional<bool> newProcessing) const
{
    BillingState next = *this;
    if (newItems)
        next.items = std::move(*newItems);
    if (newDiscount)
        next.discount = *newDiscount;
    if (newProcessing)
        next.isProcessing = *newProcessing;
    return next;
}

double BillingState::subtotal() const
{
    double sum = 0.0;
    for (const CartItem &line : items)
        sum += line.netAmountExcludingTax();
    return sum;
}

double BillingState::taxAmount() const
{
    double sum = 0.0;
    for (const CartItem &line : items)
        sum += line.itemTax();
    return sum;
}

double BillingState::itemDiscountsTotal() const
{
    double sum = 0.0;
    for (const CartItem &line : items)
        sum += line.itemDiscount();
    return sum;
}

double BillingState::totalDiscount() const
{
    return itemDiscountsTotal() + discount;
}

double BillingState::total() const
{
    return lineTotals(items) - discount;
}

qint64 BillingState::totalQuantity() const
{
    qint64 sum = 0;
    for (const CartItem &line : items)
        sum += line.quantity;
    return sum;
}

double HeldBill::total() const
{
    return lineTotals(items) - discount;
}
