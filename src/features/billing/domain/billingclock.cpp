/*
 * Registers the provider that hands billing a BillingClock reading system time.
 */
#include "features/billing/domain/billingclock.h"

const Provider<BillingClock> billingClockProvider(QStringLiteral("billingClockProvider"),
                                                  [](ProviderContainer &) { return std::make_shared<BillingClock>(); });
