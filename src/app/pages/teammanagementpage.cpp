/*
 * Makes the team management page as a new TeamManagementScreen widget.
 */
#include "app/routepages.h"
#include "features/settings/presentation/teammanagementscreen.h"

QWidget *RoutePages::teamManagement(ProviderContainer &c)
{
    return new TeamManagementScreen(c);
}
