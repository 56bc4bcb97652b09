#include "app/routepages.h"

QWidget *RoutePages::customers(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Customers"), false);
}
