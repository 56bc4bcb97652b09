/*
 * Makes the settings page from the app's sections. A backup request opens it at the backup-sync
 * category; otherwise no category is passed.
 */
#include "app/appsettingssections.h"
#include "app/routepages.h"
#include "features/settings/presentation/settingsscreen.h"

QWidget *RoutePages::settings(ProviderContainer &container, bool openBackupCategory)
{
    std::optional<int> category;
    if (openBackupCategory)
        category = SettingsScreen::backupSync;
    return new SettingsScreen(container, appSettingsSections(), category);
}
