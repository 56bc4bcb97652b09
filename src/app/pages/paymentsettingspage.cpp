/*
 * Makes the payment settings page as a new PaymentSettingsScreen widget.
 */
#include "app/routepages.h"
#include "features/settings/presentation/paymentsettingsscreen.h"

QWidget *RoutePages::paymentSettings(ProviderContainer &c)
{
    return new PaymentSettingsScreen(c);
}
