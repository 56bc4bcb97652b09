#include "app/routepages.h"

QWidget *RoutePages::dashboard(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Dashboard"), false);
}
