#include "app/routepages.h"

QWidget *RoutePages::reports(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Reports"), false);
}
