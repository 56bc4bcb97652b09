/*
 * Derives the open bill's and a held bill's figures from sumCartLines. Each getter sums the whole
 * list again, and the bill discount only ever comes off the summed line totals.
 */
#include "features/billing/domain/billingstate.h"

namespace {
// With this margin a total of about -5.6e-17 left by rounding is not below zero, while -0.01 is.
constexpr double negativeTotalTolerance = 1e-9;
} // namespace

BillingState BillingState::copyWith(std::optional<QList<CartItem>> newItems, std::optional<double> newDiscount,
                                    std::optional<bool> newProcessing) const
{
    // Starting from a copy of this state carries over activeQuotationId and any field left unset.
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
    return sumCartLines(items).netExcludingTax;
}

double BillingState::taxAmount() const
{
    return sumCartLines(items).tax;
}

double BillingState::itemDiscountsTotal() const
{
    return sumCartLines(items).itemDiscounts;
}

double BillingState::totalDiscount() const
{
    return itemDiscountsTotal() + discount;
}

double BillingState::total() const
{
    return sumCartLines(items).lineTotals - discount;
}

bool BillingState::isBelowZero() const
{
    return total() < -negativeTotalTolerance;
}

qint64 BillingState::totalQuantity() const
{
    return sumCartLines(items).quantity;
}

double HeldBill::total() const
{
    return sumCartLines(items).lineTotals - discount;
}
