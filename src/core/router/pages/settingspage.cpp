/*
 * Builds the settings page, a placeholder titled Settings that carries the route's backup-category
 * flag.
 */
#include <QVariant>
#include <QWidget>

#include "core/router/routepages.h"

QWidget *RoutePages::settings(ProviderContainer &, bool openBackupCategory)
{
    QWidget *page = makePlaceholderPage(QStringLiteral("Settings"), false);
    // The flag is kept as a dynamic property, so whatever reads the page later can find it.
    page->setProperty("openBackupCategory", openBackupCategory);
    return page;
}
