/*
 * Builds the page of the table management route: a placeholder titled Table management.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::tableManagement(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Table management"), true);
}
