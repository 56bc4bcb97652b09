/*
 * Makes the items page as a new ItemsScreen on the container.
 */
#include "app/routepages.h"

#include "features/inventory/presentation/itemsscreen.h"

QWidget *RoutePages::items(ProviderContainer &c)
{
    return new ItemsScreen(c);
}
