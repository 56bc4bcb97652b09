/*
 * Makes the dashboard page as a new DashboardScreen on the container.
 */
#include "app/routepages.h"
#include "features/dashboard/presentation/dashboardscreen.h"

QWidget *RoutePages::dashboard(ProviderContainer &c)
{
    return new DashboardScreen(c);
}
