#include "app/routepages.h"

QWidget *RoutePages::shopProfile(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Shop Profile"), true);
}
