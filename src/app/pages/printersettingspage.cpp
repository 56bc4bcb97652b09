/*
 * Makes the printer settings page as a new UnifiedPrinterSettingsScreen widget.
 */
#include "app/routepages.h"
#include "features/printing/presentation/printerconnectpanel.h"

QWidget *RoutePages::printerSettings(ProviderContainer &c)
{
    return new UnifiedPrinterSettingsScreen(c);
}
