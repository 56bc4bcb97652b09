/*
 * Makes the estimate-creation page, passing fromCart through to CreateEstimateScreen unchanged.
 */
#include "app/routepages.h"
#include "features/quotations/presentation/createestimatescreen.h"

QWidget *RoutePages::createEstimate(ProviderContainer &c, bool fromCart)
{
    return new CreateEstimateScreen(c, fromCart);
}
