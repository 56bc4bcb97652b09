#pragma once

#include "features/billing/presentation/customers/billingcustomerwiring.h"

class ProviderContainer;

// Fill them from the app's holders, where a route or an opener builds the view.
BillingTableDeps billingTableDeps(ProviderContainer &container);
BillingTableControlsDeps billingTableControlsDeps(ProviderContainer &container);
CheckoutScreenDeps checkoutScreenDeps(ProviderContainer &container);
// The app-wide services of a sale, as they are now.
SaleServices saleServicesOf(ProviderContainer &container);
