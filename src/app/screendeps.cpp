#include "app/screendeps.h"

#include "core/database/appdatabase.h"
#include "core/platform/authservice.h"
#include "core/platform/packageinfo.h"
#include "core/platform/filepicker.h"
#include "core/platform/printingplatform.h"
#include "core/platform/pathprovider.h"
#include "core/platform/preferences.h"
#include "core/platform/sharesheet.h"
#include "core/platform/urllauncher.h"
#include "core/state/applanguage.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/state/staffrole.h"
#include "core/state/thememode.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billingtableviews.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkoutscreen.h"
#include "features/billing/presentation/registerdeps.h"
#include "features/billing/presentation/registerprintactions.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerscreensdeps.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/inventory/data/cataloguerepository.h"
#include "features/inventory/data/itemimageremoteapi.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/domain/barcoderesolution.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/scannerlistener.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/reportsdeps.h"
#include "features/returns/data/salesreturnrepository.h"
#include "features/returns/presentation/returnsscreen.h"
#include "features/settings/domain/updatenotifier.h"
#include "features/settings/presentation/settingsdeps.h"

ReturnsScreenDeps returnsScreenDeps(ProviderContainer &c)
{
    return {c.read(currencyProvider), Live(c, salesReturnRepositoryProvider), Live(c, billRepositoryProvider)};
}

DashboardScreenDeps dashboardScreenDeps(ProviderContainer &c)
{
    return {c.read(themeModeProvider),
            c.read(currencyProvider),
            {c, dashboardStatsProvider},
            Live(c, registerPrintActionsProvider)};
}

CreateEstimateScreenDeps createEstimateScreenDeps(ProviderContainer &c)
{
    return {c.read(customerModuleVisibleProvider),
            c.read(currencyProvider),
            c.read(themeModeProvider),
            c.read(shopProfileProvider),
            Live(c, itemLookupRepositoryProvider),
            Live(c, quotationRepositoryProvider)};
}

QuotationsListScreenDeps quotationsListScreenDeps(ProviderContainer &c)
{
    return {c.read(customerModuleVisibleProvider), c.read(currencyProvider), Live(c, quotationRepositoryProvider)};
}

CustomerScreensDeps customerScreensDeps(ProviderContainer &c)
{
    auto lookups = [&c](qint64 id) {
        return CustomerLookups{
            {c, customerByIdProvider(id)}, {c, customerBillsProvider(id)}, {c, customerTopItemsProvider(id)}};
    };
    return {Live(c, customerRepositoryProvider), c.read(currencyProvider), c.read(customerSearchQueryProvider),
            lookups};
}

ReportsDeps reportsDeps(ProviderContainer &c)
{
    return {c.read(themeModeProvider),      c.read(currencyProvider),     c.read(shopProfileProvider),
            {c, reportsRepositoryProvider}, c.read(pathProviderProvider), c.read(shareSheetProvider)};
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
    ItemPictureDeps pictures{Live(c, itemImageRemoteApiProvider), Live(c, itemImageStorageProvider),
                             Live(c, filePickerProvider)};
    return {Live(c, catalogueRepositoryProvider),
            {c, allCategoriesProvider},
            c.read(shopProfileProvider),
            std::move(pictures)};
}

LabelPrintDeps labelPrintDeps(ProviderContainer &c)
{
    return {c.read(currencyProvider),
            c.read(themeModeProvider),
            Live(c, printerStatusProvider),
            Live(c, printerServiceProvider),
            Live(c, bluetoothPrinterProvider),
            Live(c, printingPlatformProvider),
            Live(c, catalogueRepositoryProvider),
            Live(c, shareSheetProvider)};
}

ItemsScreenDeps itemsScreenDeps(ProviderContainer &c)
{
    return {Live(c, catalogueRepositoryProvider),
            Live(c, catalogueSearchProvider),
            c.read(currencyProvider),
            c.read(shopProfileProvider),
            {c, allCategoriesProvider},
            {c, allItemsProvider},
            {c, totalItemCountProvider},
            productDialogDeps(c),
            labelPrintDeps(c)};
}

RegisterDeps registerDeps(ProviderContainer &c)
{
    RegisterOpenBill bill{{c, billingControllerProvider},
                          c.read(heldBillsProvider),
                          c.read(printCountProvider),
                          Live(c, billRepositoryProvider),
                          Live(c, selectedBillingTableProvider)};
    RegisterLook look{c.read(themeModeProvider), c.read(currencyProvider), c.read(currencyFormatterProvider),
                      c.read(shopProfileProvider), c.read(appLanguageProvider)};
    RegisterCatalogue catalogue{
        Live(c, itemLookupRepositoryProvider),
        Live(c, catalogueSearchProvider),
        Live(c, barcodeResolverProvider),
        Live(c, openFoodFactsApiProvider),
        {c, billingSearchQueryProvider},
        {c, allCategoriesProvider},
        [&c](std::optional<qint64> id) { return Live<ItemListWatcher>(c, itemsByCategoryProvider(id)); }};
    RegisterSaleRoads sale{
        c.read(printerStatusProvider),
        c.read(billingQuickPayMethodProvider),
        c.read(paymentMethodsProvider),
        c.read(kotEnabledProvider),
        Live(c, kotPrinterProvider),
        Live(c, registerPrintActionsProvider),
        [&c] { return saleServicesOf(c); },
        [&c](QWidget *from, double total, std::optional<QString> method) {
            return CheckoutScreen::open(checkoutScreenDeps(c), from, total, std::move(method));
        },
        [&c](bool compact, bool fillWidth, QWidget *parent) -> QWidget * {
            return new BillingTableAndCustomerControls(billingTableControlsDeps(c), compact, fillWidth, parent);
        }};
    return {std::move(bill),
            std::move(look),
            std::move(catalogue),
            std::move(sale),
            c.read(preferencesProvider),
            c.read(scannerListenerHookProvider)};
}
