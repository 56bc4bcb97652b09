/*
 * Normalises and recognises payment-mode strings without regard to letter case, fits a wanted
 * method to a shop's list, adds UPI for shops in India, and compares a tender with a total at the
 * two-decimal precision the payment page shows.
 */
#include "features/billing/domain/paymentmode.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The amount as the page shows it, read back from its two-decimal text, so that two amounts
// shown alike compare equal whatever lies beyond the paise.
double shownAmount(double amount)
{
    // Infinity and NaN are returned as they are rather than sent through the text round trip.
    if (!std::isfinite(amount))
        return amount;
    // Example: 101.3936 formats as "101.39" and reads back as 101.39.
    return paymentAmountText(amount).toDouble();
}
} // namespace

QString normalizePaymentModeForDatabase(const QString &mode)
{
    const QString trimmed = mode.trimmed();
    if (trimmed.isEmpty())
        return u"Cash"_s;
    const QString lower = trimmed.toLower();
    if (lower == u"cash")
        return u"Cash"_s;
    if (lower == u"card")
        return u"Card"_s;
    if (lower == u"upi")
        return u"UPI"_s;
    return trimmed;
}

bool isCashPaymentMode(const QString &mode)
{
    return mode.trimmed().toLower() == u"cash";
}

bool isUpiPaymentMode(const QString &mode)
{
    return mode.trimmed().toLower() == u"upi";
}

bool isIndianRegion(const QString &country)
{
    const QString c = country.trimmed().toLower();
    // The contains test also accepts longer country names that include "india".
    return c == u"india" || c == u"in" || c.contains(u"india");
}

QString matchPaymentMethodToList(const QStringList &methods, const std::optional<QString> &wanted)
{
    if (methods.isEmpty())
        return u"Cash"_s;
    // No wanted method means cash. Example: a wanted " UPI " matches a list entry "upi", and the
    // list's spelling is what is returned.
    const QString key = wanted.value_or(u"cash"_s).trimmed().toLower();
    for (const QString &m : methods)
        if (m.trimmed().toLower() == key)
            return m;
    // Second pass: the list's own cash entry, in whatever case the list spells it.
    for (const QString &m : methods)
        if (isCashPaymentMode(m))
            return m;
    return methods.first();
}

QStringList withRegionalPaymentMethods(QStringList methods, const QString &country)
{
    if (!isIndianRegion(country))
        return methods;
    // Compared without trimming, so only an entry that is exactly "upi" in some letter case stops
    // the append.
    for (const QString &m : methods)
        if (m.toLower() == u"upi")
            return methods;
    methods.append(u"UPI"_s);
    return methods;
}

QString paymentAmountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

bool tenderCoversTotal(double tendered, double total)
{
    // Example: a tender of 100.004 and a total of 100.001 both show as 100.00, so the tender
    // covers the total.
    return shownAmount(tendered) >= shownAmount(total);
}
