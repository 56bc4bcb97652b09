#pragma once

#include <QDateTime>

#include <functional>

#include "core/providers/providercontainer.h"

// The time source of billing: bill times, bill-number days, the repeat guard of the register and
// new table ids. Tests replace it to fix "now".
struct BillingClock
{
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

extern const Provider<BillingClock> billingClockProvider;
