/*
 * Builds the settings page's section registry by reading what each feature needs from the provider
 * container and passing it to that feature's register function. Sections are registered in a fixed
 * sequence: printing, customers, backup, billing, then the general sections. Most fields are read
 * with c.read when these functions run. Fields given as Live(c, provider) carry the container and
 * provider instead of a value taken now. The three deps builders can also be called on their own,
 * so a single section gets the same values the full page would.
 */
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
    // The customer sections receive only the module-enabled holder, and the backup sections
    // receive the whole container, so neither has a deps builder of its own here.
    registerPrintingSettingsSections(sections, printingSettingsDeps(c));
    registerCustomerSettingsSections(sections, c.read(customerModuleEnabledProvider));
    registerBackupSettingsSections(sections, c);
    registerBillingSettingsSections(sections, billingSettingsDeps(c));
    registerSettingsSections(sections, settingsSectionsDeps(c));
    return sections;
}

BillingSettingsDeps billingSettingsDeps(ProviderContainer &c)
{
    // Only selectedTable is Live, so the table the section sees is the one chosen when it asks;
    // the other four holders are read once, here.
    return {.tablesEnabled = c.read(tableManagementEnabledProvider),
            .tableAutoStatus = c.read(tableAutoStatusProvider),
            .selectedTable = Live(c, selectedBillingTableIdProvider),
            .billNumberMode = c.read(billNumberModeProvider),
            .language = c.read(appLanguageProvider)};
}

PrintingSettingsDeps printingSettingsDeps(ProviderContainer &c)
{
    // The shop profile and its saver go into the output group, so printing settings can change the
    // profile that appears on receipts. The receipt layout group is built by the printing feature
    // itself.
    return {.output = {.printMode = c.read(printModeProvider),
                       .paperWidth = c.read(paperWidthProvider),
                       .autoCut = c.read(autoCutProvider),
                       .profile = c.read(shopProfileProvider),
                       .saver = c.read(shopProfileSaverProvider)},
            .layout = PrintingSettingsSections::receiptLayoutDeps(c),
            .kot = {.enabled = c.read(kotEnabledProvider),
                    .onCheckout = c.read(kotPrintOnCheckoutProvider),
                    .language = c.read(appLanguageProvider)},
            // The printer's status holder is read when its section is built, and the connected
            // printer at each test print: a CUPS transport put in place later is the one used.
            .printer = {.status = Live(c, printerStatusProvider), .printer = Live(c, connectedPrinterProvider)}};
}

SettingsSectionsDeps settingsSectionsDeps(ProviderContainer &c)
{
    // The figures change after an archive run, also one that failed part way.
    auto dropDashboardStats = [container = QPointer<ProviderContainer>(&c)] {
        if (container)
            container->invalidate(dashboardStatsProvider);
    };
    // The profile, saver and language holders appear in more than one group because each group is
    // handed to a different section. billArchiveHook and appUpdateDeps build their groups from the
    // same container.
    return {.branding = {.profile = c.read(shopProfileProvider),
                         .saver = c.read(shopProfileSaverProvider),
                         .picker = c.read(filePickerProvider),
                         .paths = c.read(pathProviderProvider)},
            .currency = {.currency = c.read(currencyProvider),
                         .usesSystemDefault = c.read(currencyUsesSystemDefaultProvider),
                         .symbolTotalOnly = c.read(currencySymbolTotalOnlyProvider)},
            .billing = {.instantBill = c.read(instantBillProvider),
                        .profile = c.read(shopProfileProvider),
                        .saver = c.read(shopProfileSaverProvider),
                        .archive = {.retentionDays = c.read(billArchiveRetentionDaysProvider),
                                    .language = c.read(appLanguageProvider),
                                    .backup = billArchiveHook(c),
                                    .dropDashboardStats = dropDashboardStats}},
            .language = c.read(appLanguageProvider),
            .staffRole = c.read(staffRoleProvider),
            .onboarding = c.read(onboardingProvider),
            .update = appUpdateDeps(c)};
}
