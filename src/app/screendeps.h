#pragma once

#include <functional>
#include <memory>

#include "core/providers/live.h"

struct AppUpdateDeps;
struct PaymentSettingsDeps;
struct ShopProfileScreenDeps;
struct TeamManagementDeps;
struct CreateEstimateScreenDeps;
struct CustomerScreensDeps;
struct DashboardScreenDeps;
struct ItemsScreenDeps;
struct LabelPrintDeps;
struct ProductDialogDeps;
struct QuotationsListScreenDeps;
struct ReportsDeps;
struct RegisterDeps;
struct ReturnsScreenDeps;
struct SettingsScreenDeps;

// What each screen of the smaller features is built with, read from the container: its route
// builds it with these, and so do tests that build the screen on its own.
CreateEstimateScreenDeps createEstimateScreenDeps(ProviderContainer &c);
CustomerScreensDeps customerScreensDeps(ProviderContainer &c);
DashboardScreenDeps dashboardScreenDeps(ProviderContainer &c);
ItemsScreenDeps itemsScreenDeps(ProviderContainer &c);
LabelPrintDeps labelPrintDeps(ProviderContainer &c);
ProductDialogDeps productDialogDeps(ProviderContainer &c);
QuotationsListScreenDeps quotationsListScreenDeps(ProviderContainer &c);
ReportsDeps reportsDeps(ProviderContainer &c);
ReturnsScreenDeps returnsScreenDeps(ProviderContainer &c);
SettingsScreenDeps settingsScreenDeps(ProviderContainer &c);
PaymentSettingsDeps paymentSettingsDeps(ProviderContainer &c);
ShopProfileScreenDeps shopProfileScreenDeps(ProviderContainer &c);
TeamManagementDeps teamManagementDeps(ProviderContainer &c);
// The update check and what the version card and the update dialog open and show.
AppUpdateDeps appUpdateDeps(ProviderContainer &c);

// The register's: the app-wide holders of the open bill, the shop and the printer, with getters for
// what a restore replaces.
RegisterDeps registerDeps(ProviderContainer &c);
