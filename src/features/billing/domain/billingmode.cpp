/*
 * Maps each BillingMode member to its stored name and back, so a saved mode text round-trips
 * through these two functions.
 */
#include "features/billing/domain/billingmode.h"

using namespace Qt::Literals::StringLiterals;

QString billingModeName(BillingMode mode)
{
    switch (mode) {
    case BillingMode::quickEntry:
        return u"quickEntry"_s;
    case BillingMode::scanner:
        return u"scanner"_s;
    case BillingMode::dashboard:
        break;
    }
    // Reached by dashboard and by any value outside the listed members.
    return u"dashboard"_s;
}

std::optional<BillingMode> billingModeFromName(const QString &name)
{
    for (BillingMode m : {BillingMode::dashboard, BillingMode::quickEntry, BillingMode::scanner})
        if (billingModeName(m) == name)
            return m;
    return std::nullopt;
}
