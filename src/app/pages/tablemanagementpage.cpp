/*
 * Makes the table management page as a new TableManagementScreen widget.
 */
#include "app/routepages.h"

#include "features/billing/presentation/tablemanagementscreen.h"

QWidget *RoutePages::tableManagement(ProviderContainer &c)
{
    return new TableManagementScreen(c);
}
