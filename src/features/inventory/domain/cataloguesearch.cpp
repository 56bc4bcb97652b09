/*
 * Registers the app-wide catalogue index over the items table. It reads every catalogue row once
 * through an item lookup repository, then fetches only the items with changed ids to patch the
 * index after writes.
 */
#include "features/inventory/domain/cataloguesearch.h"

#include "core/database/appdatabase.h"
#include "features/inventory/data/itemlookuprepository.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CatalogueSearch> catalogueSearchProvider(u"catalogueSearchProvider"_s, [](ProviderContainer &c) {
    auto db = c.read(appDatabaseProvider);
    auto repo = std::make_shared<ItemLookupRepository>(db);
    return std::make_shared<CatalogueSearch>(
        db, TableId::Items, [repo] { return repo->catalogueRows(); },
        [repo](QList<qint64> ids) { return repo->itemsWithIds(std::move(ids)); });
});
