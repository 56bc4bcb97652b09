#include "app/screendeps.h"

#include "core/database/appdatabase.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "features/billing/data/billrepository.h"
#include "features/billing/domain/registerprinting.h"
#include "features/dashboard/presentation/dashboardscreen.h"
#include "features/returns/presentation/returnsscreen.h"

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
