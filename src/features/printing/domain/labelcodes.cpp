/*
 * EAN-13 checks and refusal sentences: eanDigits validates, eanReason explains a failure, and
 * eanRefusal names the item whose symbol value failed.
 */
#include "features/printing/domain/labelcodes.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
bool onlyDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The EAN-13 check digit of twelve digits: weights 1 and 3 from the left, modulo 10.
QChar eanCheckDigit(QStringView twelve)
{
    int sum = 0;
    for (qsizetype i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - u'0') * (i % 2 ? 3 : 1);
    // A digit sum of 57 gives (10 − 7) mod 10 = 3; a sum of 60 gives 0 rather than 10, thanks to
    // the outer modulo.
    return QChar(u'0' + (10 - sum % 10) % 10);
}
} // namespace

namespace LabelCodes {

QString barcodeValue(const QString &name, const std::optional<QString> &code)
{
    return code && !code->isEmpty() ? *code : name;
}

QString itemText(const QString &name, const std::optional<QString> &code)
{
    return name + u" ("_s + (code && !code->isEmpty() ? *code : u"no code"_s) + u")"_s;
}

QString eanDigits(const QString &value)
{
    if (!onlyDigits(value))
        return {};
    if (value.size() == 12)
        return value;
    // A 13-digit code with a wrong check digit is rejected, not corrected; eanCheckDigit reads
    // only its first twelve digits.
    if (value.size() == 13 && value.back() == eanCheckDigit(value))
        return value.left(12);
    return {};
}

std::optional<QString> eanReason(const QString &value)
{
    if (!eanDigits(value).isEmpty())
        return std::nullopt;
    // Reached only for invalid values, so an all-digit 13-character value here must have failed
    // its check digit.
    if (value.size() == 13 && onlyDigits(value))
        return u"EAN-13 needs a 13-digit code to end in its check digit"_s;
    return u"EAN-13 needs a code of 12 or 13 digits"_s;
}

std::optional<QString> eanRefusal(const QString &name, const std::optional<QString> &code)
{
    const std::optional<QString> reason = eanReason(barcodeValue(name, code));
    if (!reason)
        return std::nullopt;
    return *reason + u": "_s + itemText(name, code);
}

} // namespace LabelCodes
