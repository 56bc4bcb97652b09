/*
 * Makes the reports page as a new ReportsScreen on the container.
 */
#include "app/routepages.h"
#include "features/reports/presentation/reportsscreen.h"

QWidget *RoutePages::reports(ProviderContainer &c)
{
    return new ReportsScreen(c);
}
