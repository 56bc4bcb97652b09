/*
 * Builds the page of the payment settings route: a placeholder titled Payment Methods.
 */
#include "core/router/routepages.h"

QWidget *RoutePages::paymentSettings(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Payment Methods"), true);
}
