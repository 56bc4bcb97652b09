#include "app/routepages.h"

QWidget *RoutePages::quotations(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Estimates"), false);
}
