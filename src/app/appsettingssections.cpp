#include "app/appsettingssections.h"

#include <QPointer>

#include "app/screendeps.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/filepicker.h"
#include "core/platform/pathprovider.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/instantbill.h"
#include "core/state/shopprofile.h"
#include "core/state/staffrole.h"
#include "core/widgets/settingsregistry.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/backup/presentation/backupsettingssections.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billnumbermodenotifier.h"
#include "features/billing/presentation/billingsettingssections.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customersettingssections.h"
#include "features/dashboard/domain/dashboardstats.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/printingsettingssections.h"
#include "features/settings/domain/billarchiveretentiondays.h"
#include "features/settings/presentation/settingsdeps.h"
#include "features/settings/presentation/settingssections.h"

SettingsRegistry appSettingsSections(ProviderContainer &c)
{
    SettingsRegistry sections;
    registerPrintingSettingsSections(sections, printingSettingsDeps(c));
    registerCustomerSettingsSections(sections, c.read(customerModuleEnabledProvider));
    registerBackupSettingsSections(sections, c);
    registerBillingSettingsSections(sections, billingSettingsDeps(c));
    registerSettingsSections(sections, settingsSectionsDeps(c));
    return sections;
}

BillingSettingsDeps billingSettingsDeps(ProviderContainer &c)
{
    return {c.read(tableManagementEnabledProvider), c.read(tableAutoStatusProvider),
            Live(c, selectedBillingTableIdProvider), c.read(billNumberModeProvider), c.read(appLanguageProvider)};
}

PrintingSettingsDeps printingSettingsDeps(ProviderContainer &c)
{
    ReceiptOutputDeps output{c.read(printModeProvider), c.read(paperWidthProvider), c.read(autoCutProvider),
                             c.read(shopProfileProvider), c.read(shopProfileSaverProvider)};
    KotSectionDeps kot{c.read(kotEnabledProvider), c.read(kotPrintOnCheckoutProvider), c.read(appLanguageProvider)};
    // The printer's status holder is read when its section is built, and the connected printer at
    // each test print: a CUPS transport put in place later is the one used.
    PrinterSectionDeps printer{Live(c, printerStatusProvider), Live(c, connectedPrinterProvider)};
    return {std::move(output), PrintingSettingsSections::receiptLayoutDeps(c), std::move(kot), std::move(printer)};
}

SettingsSectionsDeps settingsSectionsDeps(ProviderContainer &c)
{
    BrandingDeps branding{c.read(shopProfileProvider), c.read(shopProfileSaverProvider), c.read(filePickerProvider),
                          c.read(pathProviderProvider)};
    CurrencySectionDeps currency{c.read(currencyProvider), c.read(currencyUsesSystemDefaultProvider),
                                 c.read(currencySymbolTotalOnlyProvider)};
    // The figures change after an archive run, also one that failed part way.
    auto dropDashboardStats = [container = QPointer<ProviderContainer>(&c)] {
        if (container)
            container->invalidate(dashboardStatsProvider);
    };
    BillArchiveDeps archive{c.read(billArchiveRetentionDaysProvider), c.read(appLanguageProvider), billArchiveHook(c),
                            dropDashboardStats};
    BillingPreferencesDeps billing{c.read(instantBillProvider), c.read(shopProfileProvider),
                                   c.read(shopProfileSaverProvider), std::move(archive)};
    return {std::move(branding),       std::move(currency),        std::move(billing), c.read(appLanguageProvider),
            c.read(staffRoleProvider), c.read(onboardingProvider), appUpdateDeps(c)};
}
