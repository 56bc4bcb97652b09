/*
 * Makes the customers page as a new CustomerListScreen on the container.
 */
#include "app/routepages.h"
#include "features/customers/presentation/customerlistscreen.h"

QWidget *RoutePages::customers(ProviderContainer &c)
{
    return new CustomerListScreen(c);
}
