/*
 * Checks the product form's HSN code and holds tax percentages in range.
 */
#include "features/inventory/domain/posvalidators.h"

#include <algorithm>

namespace PosValidators {

std::optional<QString> validateHsn(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return QStringLiteral("HSN must contain digits only.");
    // Runs after the digit check, so "12a" gets the digits message rather than the length one.
    if (trimmed.size() < 4 || trimmed.size() > 8)
        return QStringLiteral("HSN must be 4–8 digits.");
    return std::nullopt;
}

double clampTaxPercent(double percent)
{
    return std::clamp(percent, 0.0, 100.0);
}

} // namespace PosValidators
