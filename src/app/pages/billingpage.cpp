#include <QVariant>
#include <QWidget>

#include "app/routepages.h"

QWidget *RoutePages::billing(ProviderContainer &, std::optional<qint64> quotationId)
{
    QWidget *page = makePlaceholderPage(QStringLiteral("Billing"), false);
    page->setProperty("quotationId", quotationId ? QVariant(*quotationId) : QVariant());
    return page;
}
