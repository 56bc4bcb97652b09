#include "app/routepages.h"

QWidget *RoutePages::tableManagement(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Table management"), true);
}
