/*
 * Builds the page of the reports route: a placeholder titled Reports.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::reports(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Reports"), false);
}
