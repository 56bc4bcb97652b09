#pragma once

#include "features/billing/presentation/billingviewdeps.h"

class ProviderContainer;

// Fills it from the app's holders, where a route or an opener builds a view of the bill's customer.
BillingCustomerDeps billingCustomerDeps(ProviderContainer &container);
