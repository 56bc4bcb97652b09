/*
 * Registers the provider that hands out one new BillingClock, built with no dependencies.
 */
#include "core/services/billing/billingclock.h"

const Provider<BillingClock> billingClockProvider(QStringLiteral("billingClockProvider"),
                                                  [](ProviderContainer &) { return std::make_shared<BillingClock>(); });
