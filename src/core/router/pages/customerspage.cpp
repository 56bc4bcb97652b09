/*
 * Builds the page of the customers route: a placeholder titled Customers.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::customers(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Customers"), false);
}
