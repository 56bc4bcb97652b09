/*
 * Makes the quotations page as a new QuotationsListScreen on the container.
 */
#include "app/routepages.h"
#include "features/quotations/presentation/quotationslistscreen.h"

QWidget *RoutePages::quotations(ProviderContainer &c)
{
    return new QuotationsListScreen(c);
}
