#include <QVariant>
#include <QWidget>

#include "app/routepages.h"

QWidget *RoutePages::settings(ProviderContainer &, bool openBackupCategory)
{
    QWidget *page = makePlaceholderPage(QStringLiteral("Settings"), false);
    page->setProperty("openBackupCategory", openBackupCategory);
    return page;
}
