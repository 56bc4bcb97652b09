#include "app/screendeps.h"

#include "core/database/appdatabase.h"
#include "core/platform/authservice.h"
#include "core/platform/packageinfo.h"
#include "core/platform/filepicker.h"
#include "core/platform/printingplatform.h"
#include "core/platform/pathprovider.h"
#include "core/platform/sharesheet.h"
#include "core/platform/urllauncher.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/staffrole.h"
#include "core/state/thememode.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/registerprinting.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerscreensdeps.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "features/reports/presentation/reportsdeps.h"
#include "features/returns/presentation/returnsscreen.h"
#include "features/settings/domain/updatenotifier.h"
#include "features/settings/presentation/settingsdeps.h"

ReturnsScreenDeps returnsScreenDeps(ProviderContainer &c)
{
    return {c.read(currencyProvider), readerOf(c, appDatabaseProvider), readerOf(c, billRepositoryProvider)};
}

DashboardScreenDeps dashboardScreenDeps(ProviderContainer &c)
{
    return {c.read(themeModeProvider),
            c.read(currencyProvider),
            {c, dashboardStatsProvider},
            readerOf(c, registerPrintingProvider)};
}

CreateEstimateScreenDeps createEstimateScreenDeps(ProviderContainer &c)
{
    return {c.read(customerModuleVisibleProvider), c.read(currencyProvider), c.read(themeModeProvider),
            readerOf(c, itemLookupRepositoryProvider), readerOf(c, quotationRepositoryProvider)};
}

QuotationsListScreenDeps quotationsListScreenDeps(ProviderContainer &c)
{
    return {c.read(customerModuleVisibleProvider), c.read(currencyProvider), readerOf(c, quotationRepositoryProvider)};
}

CustomerScreensDeps customerScreensDeps(ProviderContainer &c)
{
    auto lookups = [&c](qint64 id) {
        return CustomerLookups{
            {c, customerByIdProvider(id)}, {c, customerBillsProvider(id)}, {c, customerTopItemsProvider(id)}};
    };
    return {readerOf(c, customerRepositoryProvider), c.read(currencyProvider), c.read(customerSearchQueryProvider),
            lookups};
}

ReportsDeps reportsDeps(ProviderContainer &c)
{
    return {c.read(themeModeProvider),           c.read(currencyProvider),
            c.read(shopProfileProvider),         {c, appDatabaseProvider},
            readerOf(c, billRepositoryProvider), c.read(pathProviderProvider),
            c.read(shareSheetProvider)};
}

SettingsScreenDeps settingsScreenDeps(ProviderContainer &c)
{
    return {c.read(themeModeProvider), c.read(shopProfileProvider), c.read(pathProviderProvider),
            c.read(urlLauncherProvider)};
}

AppUpdateDeps appUpdateDeps(ProviderContainer &c)
{
    return {c.read(updateProvider), c.read(packageInfoProvider), c.read(urlLauncherProvider)};
}

PaymentSettingsDeps paymentSettingsDeps(ProviderContainer &c)
{
    return {c.read(paymentMethodsProvider), c.read(themeModeProvider)};
}

ShopProfileScreenDeps shopProfileScreenDeps(ProviderContainer &c)
{
    return {c.read(shopProfileProvider), c.read(shopProfileSaverProvider), c.read(paymentMethodsProvider),
            c.read(themeModeProvider)};
}

TeamManagementDeps teamManagementDeps(ProviderContainer &c)
{
    return {c.read(staffRoleProvider), c.read(themeModeProvider), [&c] { return AuthService::getCompanyId(c); }};
}

ProductDialogDeps productDialogDeps(ProviderContainer &c)
{
    ItemPictureDeps pictures{readerOf(c, itemImageRemoteApiProvider), readerOf(c, itemImageStorageProvider),
                             readerOf(c, filePickerProvider)};
    return {
        readerOf(c, appDatabaseProvider), {c, allCategoriesProvider}, c.read(shopProfileProvider), std::move(pictures)};
}

LabelPrintDeps labelPrintDeps(ProviderContainer &c)
{
    return {readerOf(c, currencyProvider),         readerOf(c, themeModeProvider),
            readerOf(c, printerStatusProvider),    readerOf(c, printerServiceProvider),
            readerOf(c, bluetoothPrinterProvider), readerOf(c, printingPlatformProvider),
            readerOf(c, appDatabaseProvider),      readerOf(c, shareSheetProvider)};
}

ItemsScreenDeps itemsScreenDeps(ProviderContainer &c)
{
    return {readerOf(c, appDatabaseProvider),
            c.read(currencyProvider),
            c.read(shopProfileProvider),
            {c, allCategoriesProvider},
            {c, allItemsProvider},
            {c, totalItemCountProvider},
            productDialogDeps(c),
            labelPrintDeps(c)};
}
