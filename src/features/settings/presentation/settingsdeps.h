#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/billarchivehook.h"

class AppLanguageNotifier;
class BillArchiveRetentionDaysNotifier;
class CurrencyNotifier;
class CurrencySymbolTotalOnlyNotifier;
class CurrencyUsesSystemDefaultNotifier;
class FilePicker;
class InstantBillNotifier;
class OnboardingNotifier;
class PackageInfo;
class PathProvider;
class PaymentMethodsNotifier;
class ShopProfileNotifier;
class ShopProfileSaver;
class StaffRoleNotifier;
class ThemeModeNotifier;
class UpdateNotifier;
class UrlLauncher;

// The logo and the four texts of the branding section, saved through the one profile save queue.
struct BrandingDeps
{
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<ShopProfileSaver> saver;
    std::shared_ptr<FilePicker> picker;
    std::shared_ptr<PathProvider> paths;
};

struct CurrencySectionDeps
{
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<CurrencyUsesSystemDefaultNotifier> usesSystemDefault;
    std::shared_ptr<CurrencySymbolTotalOnlyNotifier> symbolTotalOnly;
};

// The bill archive's window, and the archive and backup work that the backup feature supplies
// (on the database, which a restore replaces, so it is read at each use); archiving drops the
// dashboard's figures.
struct BillArchiveDeps
{
    std::shared_ptr<BillArchiveRetentionDaysNotifier> retentionDays;
    std::shared_ptr<AppLanguageNotifier> language;
    BillArchiveHook backup;
    std::function<void()> dropDashboardStats;
};

struct BillingPreferencesDeps
{
    std::shared_ptr<InstantBillNotifier> instantBill;
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<ShopProfileSaver> saver;
    BillArchiveDeps archive;
};

// The update check, the installed version and the way to the download page.
struct AppUpdateDeps
{
    std::shared_ptr<UpdateNotifier> updates;
    std::shared_ptr<PackageInfo> package;
    std::shared_ptr<UrlLauncher> urls;
};

// What the settings' own sections are built with.
struct SettingsSectionsDeps
{
    BrandingDeps branding;
    CurrencySectionDeps currency;
    BillingPreferencesDeps billing;
    std::shared_ptr<AppLanguageNotifier> language;
    std::shared_ptr<StaffRoleNotifier> staffRole;
    std::shared_ptr<OnboardingNotifier> onboarding;
    AppUpdateDeps update;
};

// What the settings page itself uses: the look, the profile its branding fields follow, and the
// logs folder's place and opener.
struct SettingsScreenDeps
{
    std::shared_ptr<ThemeModeNotifier> theme;
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<UrlLauncher> urls;
};

struct PaymentSettingsDeps
{
    std::shared_ptr<PaymentMethodsNotifier> methods;
    std::shared_ptr<ThemeModeNotifier> theme;
};

struct ShopProfileScreenDeps
{
    std::shared_ptr<ShopProfileNotifier> profile;
    std::shared_ptr<ShopProfileSaver> saver;
    std::shared_ptr<PaymentMethodsNotifier> methods;
    std::shared_ptr<ThemeModeNotifier> theme;
};

// The role and look of the team page, and how it learns the company this installation is linked to.
struct TeamManagementDeps
{
    std::shared_ptr<StaffRoleNotifier> staffRole;
    std::shared_ptr<ThemeModeNotifier> theme;
    std::function<QCoro::Task<std::optional<QString>>()> companyId;
};
