/*
 * Builds the page of the returns route: a placeholder titled Sales Returns.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::returns(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Sales Returns"), true);
}
