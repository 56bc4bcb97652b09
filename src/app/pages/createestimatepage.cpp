#include <QVariant>
#include <QWidget>

#include "app/routepages.h"

QWidget *RoutePages::createEstimate(ProviderContainer &, bool fromCart)
{
    QWidget *page = makePlaceholderPage(QStringLiteral("Create Estimate"), false);
    page->setProperty("fromCart", fromCart);
    return page;
}
