#include "app/routepages.h"

QWidget *RoutePages::returns(ProviderContainer &)
{
    return makePlaceholderPage(QStringLiteral("Sales Returns"), true);
}
