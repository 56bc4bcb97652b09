#pragma once

#include <QString>

#include <optional>

// Checks of the product form's fields.
namespace PosValidators {
// The highest price a shop can give an item.
constexpr double maxPrice = 99999999.99;

// An absent or blank HSN code is valid; otherwise 4 to 8 ASCII digits. Gives the error text or none.
std::optional<QString> validateHsn(const std::optional<QString> &value);
// The tax percentage held to 0..100.
double clampTaxPercent(double percent);
} // namespace PosValidators
