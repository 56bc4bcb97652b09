#include "app/screendeps.h"

#include "core/database/appdatabase.h"
#include "core/state/currency.h"
#include "features/billing/data/billrepository.h"
#include "features/returns/presentation/returnsscreen.h"

ReturnsScreenDeps returnsScreenDeps(ProviderContainer &c)
{
    return {c.read(currencyProvider), readerOf(c, appDatabaseProvider), readerOf(c, billRepositoryProvider)};
}
