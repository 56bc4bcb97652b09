#include "app/routepages.h"

QWidget *RoutePages::printerSettings(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Printer Settings"), true);
}
