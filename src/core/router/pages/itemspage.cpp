/*
 * Builds the page of the items route: a placeholder titled Inventory.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::items(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Inventory"), false);
}
