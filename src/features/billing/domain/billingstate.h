#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "core/database/cartitem.h"

// The open bill: its lines in the order first added, a bill-level discount amount, whether a
// checkout is running and the estimate it was loaded from. Replaced whole on every change.
struct BillingState
{
    QList<CartItem> items;
    double discount = 0.0;
    bool isProcessing = false;
    std::optional<qint64> activeQuotationId;

    // Keeps activeQuotationId: only a newly built state sets it.
    BillingState copyWith(std::optional<QList<CartItem>> items, std::optional<double> discount = std::nullopt,
                          std::optional<bool> isProcessing = std::nullopt) const;

    // Folds over the lines in order from 0; nothing is rounded or clamped.
    double subtotal() const;
    double taxAmount() const;
    double itemDiscountsTotal() const;
    // Line discounts plus the bill discount.
    double totalDiscount() const;
    // The line totals less the bill discount; may fall below zero.
    double total() const;
    // Whether the total is below zero, past the floating-point noise of a bill discounted to
    // exactly nothing. Checkout refuses such a bill, and the discount dialog refuses a discount
    // that would make one.
    bool isBelowZero() const;
    qint64 totalQuantity() const;

    bool operator==(const BillingState &) const = default;
};

// A parked copy of an open bill, kept in memory only. It carries no customer, table or estimate.
struct HeldBill
{
    QString label;
    QList<CartItem> items;
    double discount = 0.0;
    QDateTime createdAt;

    // The same rule as BillingState::total.
    double total() const;

    bool operator==(const HeldBill &) const = default;
};
