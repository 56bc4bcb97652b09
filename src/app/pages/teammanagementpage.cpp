#include "app/routepages.h"

QWidget *RoutePages::teamManagement(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Roles & Team"), true);
}
