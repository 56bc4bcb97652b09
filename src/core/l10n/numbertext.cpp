/*
 * Turns a double into its shortest round-tripping text, always with a decimal point, and spells
 * out non-finite values.
 */
#include "core/l10n/numbertext.h"

#include <QLocale>

#include <cmath>

QString shortestDecimalText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Exponent forms such as 1e+20 are left without the added ".0".
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}
