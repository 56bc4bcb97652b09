#include "app/routepages.h"

QWidget *RoutePages::paymentSettings(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Payment Methods"), true);
}
