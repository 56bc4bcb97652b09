#pragma once

#include <functional>
#include <memory>

#include "core/providers/live.h"

class CurrencyNotifier;
class PathProvider;
class ReportsRepository;
class ShareSheet;
class ShopProfileNotifier;
class ThemeModeNotifier;

// What the reports page, its export menu and its dialogs work with. The reports' repository is read
// when used: a restore replaces it with the database, and the page loads again over the new one.
struct ReportsDeps
{
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    Live<ReportsRepository> reports;
    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<ShareSheet> share;
};
