#include "app/routes.h"

#include "app/routepages.h"
#include "app/shell/shelllayout.h"
#include "app/startupfollowups.h"
#include "features/customers/domain/customermodule.h"

using namespace Qt::Literals::StringLiterals;

const Provider<AppRouter> appRouterProvider(
    u"appRouterProvider"_s,
    [](ProviderContainer &c) {
        auto router = std::make_shared<AppRouter>(c, appRoutes(), u"/dashboard"_s);
        router->setRedirect(appRedirect);
        router->setShellBuilder([](ProviderContainer &c, AppRouter &r, const QString &path, QWidget *child) {
            auto *shell = new ShellLayout(c, r, path, child);
            auto *followUps = new StartupFollowUps(c, shell);
            QObject::connect(shell, &ShellLayout::firstFrameShown, followUps, &StartupFollowUps::start);
            return static_cast<ShellFrame *>(shell);
        });
        return router;
    },
    true);

QList<RouteDefinition> appRoutes()
{
    using M = const RouteMatch &;
    using C = ProviderContainer &;
    return {
        {u"/dashboard"_s, true, [](C c, M) { return RoutePages::dashboard(c); }},
        {u"/billing"_s, true, [](C c, M m) { return RoutePages::billing(c, RouteArgs::quotationId(m)); }},
        {u"/items"_s, true, [](C c, M) { return RoutePages::items(c); }},
        {u"/reports"_s, true, [](C c, M) { return RoutePages::reports(c); }},
        {u"/quotations"_s, true, [](C c, M) { return RoutePages::quotations(c); }},
        {u"/quotations/create"_s, true, [](C c, M m) { return RoutePages::createEstimate(c, RouteArgs::fromCart(m)); }},
        {u"/customers"_s, true, [](C c, M) { return RoutePages::customers(c); }},
        {u"/settings"_s, true, [](C c, M m) { return RoutePages::settings(c, RouteArgs::settingsBackupCategory(m)); }},
        {u"/support"_s, true, [](C c, M) { return RoutePages::support(c); }},
        {u"/printer-settings"_s, false, [](C c, M) { return RoutePages::printerSettings(c); }},
        {u"/payment-settings"_s, false, [](C c, M) { return RoutePages::paymentSettings(c); }},
        {u"/shop-profile"_s, false, [](C c, M) { return RoutePages::shopProfile(c); }},
        {u"/team-management"_s, false, [](C c, M) { return RoutePages::teamManagement(c); }},
        {u"/returns"_s, false, [](C c, M) { return RoutePages::returns(c); }},
        {u"/purchase-orders"_s, false, [](C c, M) { return RoutePages::purchaseOrders(c); }},
        {u"/table-management"_s, false, [](C c, M) { return RoutePages::tableManagement(c); }},
    };
}

std::optional<QString> appRedirect(ProviderContainer &container, const QString &path)
{
    if (path == u"/customers" && !container.read(customerModuleVisibleProvider)->state())
        return u"/dashboard"_s;
    if (path == u"/cloud-sync")
        return u"/settings?category=backup"_s;
    return std::nullopt;
}
