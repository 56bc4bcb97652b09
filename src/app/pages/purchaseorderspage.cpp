#include "app/routepages.h"

QWidget *RoutePages::purchaseOrders(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Purchase Orders"), true);
}
