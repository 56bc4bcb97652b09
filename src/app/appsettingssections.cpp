#include "app/appsettingssections.h"

#include "core/widgets/settingsregistry.h"
#include "features/backup/presentation/backupsettingssections.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/customers/presentation/customersettingssections.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/settings/presentation/settingssections.h"

const SettingsRegistry &appSettingsSections()
{
    static const SettingsRegistry registry = [] {
        SettingsRegistry sections;
        registerPrintingSettingsSections(sections);
        registerCustomerSettingsSections(sections);
        registerBackupSettingsSections(sections);
        registerBillingSettingsSections(sections);
        registerSettingsSections(sections);
        return sections;
    }();
    return registry;
}
