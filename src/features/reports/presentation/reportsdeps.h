#pragma once

#include <functional>
#include <memory>

#include "core/database/appdatabase.h"
#include "core/providers/live.h"
#include "core/widgets/providerwatch.h"

class BillRepository;
class CurrencyNotifier;
class PathProvider;
class ShareSheet;
class ShopProfileNotifier;
class ThemeModeNotifier;

// What the reports page, its export menu and its dialogs work with. The database and its bills are
// read when used: a restore replaces them, and the page loads again over the new database.
struct ReportsDeps
{
    std::shared_ptr<ThemeModeNotifier> themeMode;
    std::shared_ptr<CurrencyNotifier> currency;
    std::shared_ptr<ShopProfileNotifier> shopProfile;
    ProviderHandle<AppDatabase> database;
    Live<BillRepository> bills;
    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<ShareSheet> share;
};
