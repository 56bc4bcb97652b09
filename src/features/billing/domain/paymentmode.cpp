#include "features/billing/domain/paymentmode.h"

using namespace Qt::Literals::StringLiterals;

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
