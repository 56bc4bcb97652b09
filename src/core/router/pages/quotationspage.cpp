/*
 * Builds the page of the quotations route: a placeholder titled Estimates.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::quotations(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Estimates"), false);
}
