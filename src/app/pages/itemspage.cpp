#include "app/routepages.h"

QWidget *RoutePages::items(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Inventory"), false);
}
