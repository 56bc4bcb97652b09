/*
 * Makes the returns page as a new ReturnsScreen on the container.
 */
#include "app/routepages.h"
#include "features/returns/presentation/returnsscreen.h"

QWidget *RoutePages::returns(ProviderContainer &c)
{
    return new ReturnsScreen(c);
}
