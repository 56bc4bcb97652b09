#include "app/routepages.h"

QWidget *RoutePages::support(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Support"), false);
}
