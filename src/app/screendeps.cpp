/*
 * Assembles each screen's dependency struct from the provider container. Fields filled with c.read
 * take a provider's holder at build time; fields filled with Live pass the container together with
 * the provider. Several fields are callables that capture the container by reference and read it
 * only when they run, so the container must outlive every screen built from these. itemsScreenDeps
 * nests the product dialog and label printing deps, and registerDeps groups the register's needs
 * into bill, look, catalogue and sale parts.
 */
#include "app/screendeps.h"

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
#include "core/widgets/scanner/scannerlistenerhook.h"
#include "core/widgets/shopprofilesaver.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/diningtables.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/tables/billingtableviews.h"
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
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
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
    return {.currency = c.read(currencyProvider),
            .returns = Live(c, salesReturnRepositoryProvider),
            .bills = Live(c, billRepositoryProvider)};
}

// Bill printing goes through the same print actions provider that the register's sale part uses.
DashboardScreenDeps dashboardScreenDeps(ProviderContainer &c)
{
    return {.themeMode = c.read(themeModeProvider),
            .currency = c.read(currencyProvider),
            .stats = Live(c, dashboardStatsProvider),
            .billPrinting = Live(c, billPrintActionsProvider)};
}

// customerModuleVisible is the same switch that the redirect and the navigation list follow for
// Customers.
CreateEstimateScreenDeps createEstimateScreenDeps(ProviderContainer &c)
{
    return {.customerModuleVisible = c.read(customerModuleVisibleProvider),
            .currency = c.read(currencyProvider),
            .themeMode = c.read(themeModeProvider),
            .shopProfile = c.read(shopProfileProvider),
            .items = Live(c, itemLookupRepositoryProvider),
            .quotations = Live(c, quotationRepositoryProvider)};
}

QuotationsListScreenDeps quotationsListScreenDeps(ProviderContainer &c)
{
    return {.customerModuleVisible = c.read(customerModuleVisibleProvider),
            .currency = c.read(currencyProvider),
            .quotations = Live(c, quotationRepositoryProvider)};
}

CustomerScreensDeps customerScreensDeps(ProviderContainer &c)
{
    // Builds three Live lookups keyed by the customer id each time it is called; c is captured by
    // reference.
    auto lookups = [&c](qint64 id) {
        return CustomerLookups{.profile = Live(c, customerByIdProvider(id)),
                               .bills = Live(c, customerBillsProvider(id)),
                               .topItems = Live(c, customerTopItemsProvider(id))};
    };
    return {.customers = Live(c, customerRepositoryProvider),
            .currency = c.read(currencyProvider),
            .searchQuery = c.read(customerSearchQueryProvider),
            .lookups = lookups};
}

ReportsDeps reportsDeps(ProviderContainer &c)
{
    return {.themeMode = c.read(themeModeProvider),
            .currency = c.read(currencyProvider),
            .shopProfile = c.read(shopProfileProvider),
            .reports = Live(c, reportsRepositoryProvider),
            .paths = c.read(pathProviderProvider),
            .share = c.read(shareSheetProvider)};
}

SettingsScreenDeps settingsScreenDeps(ProviderContainer &c)
{
    return {.theme = c.read(themeModeProvider),
            .profile = c.read(shopProfileProvider),
            .paths = c.read(pathProviderProvider),
            .urls = c.read(urlLauncherProvider)};
}

// supportPage builds the update card from these.
AppUpdateDeps appUpdateDeps(ProviderContainer &c)
{
    return {.updates = c.read(updateProvider),
            .package = c.read(packageInfoProvider),
            .urls = c.read(urlLauncherProvider)};
}

PaymentSettingsDeps paymentSettingsDeps(ProviderContainer &c)
{
    return {.methods = c.read(paymentMethodsProvider), .theme = c.read(themeModeProvider)};
}

ShopProfileScreenDeps shopProfileScreenDeps(ProviderContainer &c)
{
    return {.profile = c.read(shopProfileProvider),
            .saver = c.read(shopProfileSaverProvider),
            .methods = c.read(paymentMethodsProvider),
            .theme = c.read(themeModeProvider)};
}

TeamManagementDeps teamManagementDeps(ProviderContainer &c)
{
    return {.staffRole = c.read(staffRoleProvider),
            .theme = c.read(themeModeProvider),
            .companyId = [prefs = c.read(preferencesProvider)] { return AuthService::getCompanyId(prefs); }};
}

// Also nested inside itemsScreenDeps; pictures groups the remote image API, local image storage
// and the file picker.
ProductDialogDeps productDialogDeps(ProviderContainer &c)
{
    return {.repository = Live(c, catalogueRepositoryProvider),
            .categories = Live(c, allCategoriesProvider),
            .profile = c.read(shopProfileProvider),
            .pictures = {.imageApi = Live(c, itemImageRemoteApiProvider),
                         .imageStorage = Live(c, itemImageStorageProvider),
                         .filePicker = Live(c, filePickerProvider)}};
}

LabelPrintDeps labelPrintDeps(ProviderContainer &c)
{
    return {.currency = c.read(currencyProvider),
            .theme = c.read(themeModeProvider),
            .printer = Live(c, connectedPrinterProvider),
            .platform = Live(c, printingPlatformProvider),
            .repository = Live(c, catalogueRepositoryProvider),
            .share = Live(c, shareSheetProvider)};
}

// Carries both the product dialog and the label printing deps, so the items screen can open either
// without reading the container itself.
ItemsScreenDeps itemsScreenDeps(ProviderContainer &c)
{
    return {.repository = Live(c, catalogueRepositoryProvider),
            .catalogue = Live(c, catalogueSearchProvider),
            .currency = c.read(currencyProvider),
            .profile = c.read(shopProfileProvider),
            .categories = Live(c, allCategoriesProvider),
            .items = Live(c, allItemsProvider),
            .itemCount = Live(c, totalItemCountProvider),
            .product = productDialogDeps(c),
            .labels = labelPrintDeps(c)};
}

// Values read here are fixed for the register's life; the callables in catalogue and sale resolve
// their deps only when called.
RegisterDeps registerDeps(ProviderContainer &c)
{
    return {.bill = {.controller = Live(c, billingControllerProvider),
                     .heldBills = c.read(heldBillsProvider),
                     .printCount = c.read(printCountProvider),
                     .bills = Live(c, billRepositoryProvider),
                     .selectedTable = Live(c, selectedBillingTableProvider)},
            .look = {.themeMode = c.read(themeModeProvider),
                     .currency = c.read(currencyProvider),
                     .currencyFormatter = c.read(currencyFormatterProvider),
                     .shopProfile = c.read(shopProfileProvider),
                     .appLanguage = c.read(appLanguageProvider)},
            .catalogue = {.items = Live(c, itemLookupRepositoryProvider),
                          .index = Live(c, catalogueSearchProvider),
                          .barcodes = Live(c, barcodeResolverProvider),
                          .productLookup = Live(c, openFoodFactsApiProvider),
                          .searchQuery = Live(c, billingSearchQueryProvider),
                          .categories = Live(c, allCategoriesProvider),
                          .itemsInCategory =
                              [&c](std::optional<qint64> id) {
                                  // Makes a new watcher for each category id asked for; nullopt is
                                  // passed on to the provider unchanged.
                                  return Live<ItemListWatcher>(c, itemsByCategoryProvider(id));
                              }},
            .sale = {.printerStatus = c.read(printerStatusProvider),
                     .quickPayMethod = c.read(billingQuickPayMethodProvider),
                     .paymentMethods = c.read(paymentMethodsProvider),
                     .kotEnabled = c.read(kotEnabledProvider),
                     .kotPrinter = Live(c, kotPrinterProvider),
                     .printing = Live(c, billPrintActionsProvider),
                     .saleServices = [&c] { return saleServicesOf(c); },
                     .openCheckout =
                         [&c](QWidget *from, double total, std::optional<QString> method) {
                             // Checkout's deps are built at the moment checkout opens; the
                             // preferred method, when given, is moved in.
                             return CheckoutScreen::open(checkoutScreenDeps(c), from, total, std::move(method));
                         },
                     .tableAndCustomerControls = [&c](bool compact, bool fillWidth, QWidget *parent) -> QWidget * {
                         // The controls are created under the given parent; compact and fillWidth
                         // pass through unchanged.
                         return new BillingTableAndCustomerControls(billingTableControlsDeps(c), compact, fillWidth,
                                                                    parent);
                     }},
            .preferences = c.read(preferencesProvider),
            .scannerListenerHook = c.read(scannerListenerHookProvider)};
}
