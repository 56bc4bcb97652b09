/*
 * Sets up navigation: a router provider built from the route table, a redirect rule and a shell
 * builder, plus the table itself. Each route maps a path to a factory that reads its screen's
 * dependencies from the container only when the page is made. The boolean on each route is true
 * for the pages inside the navigation shell and false for those above it. Route arguments are
 * taken from the match through RouteArgs helpers.
 */
#include "app/routes.h"

#include "app/appsettingssections.h"
#include "app/screendeps.h"
#include "app/shell/shelllayout.h"
#include "app/startupfollowups.h"
#include "core/platform/urllauncher.h"
#include "core/state/thememode.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/billing/presentation/tables/tablemanagementscreen.h"
#include "features/customers/domain/customermodule.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/printing/presentation/printerconnectpanel.h"
#include "features/purchases/presentation/purchaseordersscreen.h"
#include "features/quotations/presentation/createestimatescreen.h"
#include "features/quotations/presentation/quotationslistscreen.h"
#include "features/reports/presentation/reportsscreen.h"
#include "features/returns/presentation/returnsscreen.h"
#include "features/settings/presentation/appupdateinfocard.h"
#include "features/settings/presentation/paymentsettingsscreen.h"
#include "features/settings/presentation/settingsscreen.h"
#include "features/settings/presentation/shopprofilescreen.h"
#include "features/settings/presentation/teammanagementscreen.h"
#include "features/support/presentation/supportscreen.h"

using namespace Qt::Literals::StringLiterals;

const Provider<AppRouter> appRouterProvider(
    u"appRouterProvider"_s,
    [](ProviderContainer &c) {
        // The router opens on /dashboard.
        auto router = std::make_shared<AppRouter>(c, appRoutes(), u"/dashboard"_s);
        router->setRedirect(appRedirect);
        // Shell pages are wrapped in a ShellLayout. StartupFollowUps is parented to the shell, so
        // it goes with it, and it starts only once the shell's first frame has been shown.
        router->setShellBuilder([](ProviderContainer &c, AppRouter &r, const QString &path, QWidget *child) {
            auto *shell = new ShellLayout(shellHolders(c), r, path, child);
            auto *followUps = new StartupFollowUps(c, shell);
            QObject::connect(shell, &ShellLayout::firstFrameShown, followUps, &StartupFollowUps::start);
            return static_cast<ShellFrame *>(shell);
        });
        return router;
    },
    true);

namespace {

// An estimate asked for from the register starts from its open bill.
std::optional<EstimateSeed> registerSeed(ProviderContainer &c, bool fromCart)
{
    // Without fromCart the estimate starts empty.
    if (!fromCart)
        return std::nullopt;
    // Seeds from the open bill's items and discount as they stand when the page is made.
    const BillingState &bill = c.read(billingControllerProvider)->state();
    return EstimateSeed{bill.items, bill.discount};
}

QWidget *settingsPage(ProviderContainer &c, bool openBackupCategory)
{
    // With no category the settings screen opens at its default; the backup flag selects
    // SettingsScreen::backupSync.
    std::optional<int> category;
    if (openBackupCategory)
        category = SettingsScreen::backupSync;
    return new SettingsScreen(settingsScreenDeps(c), appSettingsSections(c), category);
}

QWidget *supportPage(ProviderContainer &c)
{
    // The update card gets the theme state as it is now, while the support screen gets the theme
    // holder itself.
    auto *updateCard = new AppUpdateInfoCard(appUpdateDeps(c), c.read(themeModeProvider)->state());
    return new SupportScreen(c.read(themeModeProvider), c.read(urlLauncherProvider), updateCard);
}

} // namespace

QList<RouteDefinition> appRoutes()
{
    using M = const RouteMatch &;
    using C = ProviderContainer &;
    return {
        {u"/dashboard"_s, true, [](C c, M) { return new DashboardScreen(dashboardScreenDeps(c)); }},
        {u"/billing"_s, true, [](C c, M m) { return new BillingScreen(registerDeps(c), RouteArgs::quotationId(m)); }},
        {u"/items"_s, true, [](C c, M) { return new ItemsScreen(itemsScreenDeps(c)); }},
        {u"/reports"_s, true, [](C c, M) { return new ReportsScreen(reportsDeps(c)); }},
        {u"/quotations"_s, true, [](C c, M) { return new QuotationsListScreen(quotationsListScreenDeps(c)); }},
        {u"/quotations/create"_s, true,
         [](C c, M m) {
             // fromCart comes from the route match, so /quotations/create can start either empty
             // or from the register's open bill.
             return new CreateEstimateScreen(createEstimateScreenDeps(c), registerSeed(c, RouteArgs::fromCart(m)));
         }},
        {u"/customers"_s, true, [](C c, M) { return new CustomerListScreen(customerScreensDeps(c)); }},
        {u"/settings"_s, true, [](C c, M m) { return settingsPage(c, RouteArgs::settingsBackupCategory(m)); }},
        {u"/support"_s, true, [](C c, M) { return supportPage(c); }},
        {u"/printer-settings"_s, false, [](C c, M) { return new UnifiedPrinterSettingsScreen(printerScreenDeps(c)); }},
        {u"/payment-settings"_s, false, [](C c, M) { return new PaymentSettingsScreen(paymentSettingsDeps(c)); }},
        {u"/shop-profile"_s, false, [](C c, M) { return new ShopProfileScreen(shopProfileScreenDeps(c)); }},
        {u"/team-management"_s, false, [](C c, M) { return new TeamManagementScreen(teamManagementDeps(c)); }},
        {u"/returns"_s, false, [](C c, M) { return new ReturnsScreen(returnsScreenDeps(c)); }},
        {u"/purchase-orders"_s, false,
         [](C c, M) { return new PurchaseOrdersScreen(Live(c, purchaseOrderRepositoryProvider)); }},
        {u"/table-management"_s, false, [](C c, M) { return new TableManagementScreen(billingTableDeps(c)); }},
    };
}

std::optional<QString> appRedirect(ProviderContainer &container, const QString &path)
{
    // Checked on every navigation to /customers, so hiding the module later also blocks the page.
    // /cloud-sync is sent to settings with the backup category in the query.
    if (path == u"/customers" && !container.read(customerModuleVisibleProvider)->state())
        return u"/dashboard"_s;
    if (path == u"/cloud-sync")
        return u"/settings?category=backup"_s;
    // nullopt keeps the path as asked.
    return std::nullopt;
}
