/*
 * Makes the shop profile page as a new ShopProfileScreen widget.
 */
#include "app/routepages.h"
#include "features/settings/presentation/shopprofilescreen.h"

QWidget *RoutePages::shopProfile(ProviderContainer &c)
{
    return new ShopProfileScreen(c);
}
