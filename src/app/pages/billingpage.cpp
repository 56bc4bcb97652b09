/*
 * Makes the billing page, passing the optional quotation id to BillingScreen.
 */
#include "app/routepages.h"
#include "features/billing/presentation/billingscreen.h"

QWidget *RoutePages::billing(ProviderContainer &c, std::optional<qint64> quotationId)
{
    return new BillingScreen(c, quotationId);
}
