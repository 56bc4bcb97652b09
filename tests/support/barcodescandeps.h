#pragma once

#include "core/database/appdatabase.h"
#include "core/providers/providercontainer.h"
#include "core/state/currency.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/itemimagestorage.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/inventory/data/openfoodfactsapi.h"
#include "features/inventory/data/scannedproductrepository.h"
#include "features/inventory/presentation/scan/barcodescanservice.h"
#include "features/inventory/presentation/scan/offproductimportdialog.h"

// What an import dialog built by a test shows, from the test's container, as the scan service's
// provider fills it.
inline OffImportDialogDeps offImportDialogDeps(ProviderContainer &c)
{
    return OffImportDialogDeps{c.read(currencyProvider), {c, allCategoriesProvider}};
}

// What a scan service built by a test reads, from the test's container.
inline BarcodeScanDeps barcodeScanDeps(ProviderContainer &c)
{
    return BarcodeScanDeps{
        [&c] { return c.read(itemLookupRepositoryProvider); }, [&c] { return c.read(openFoodFactsApiProvider); },
        [&c] { return c.read(scannedProductRepositoryProvider); }, [&c] { return c.read(itemImageStorageProvider); }};
}
