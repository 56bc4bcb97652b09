#pragma once

#include "core/database/liveindex.h"
#include "core/providers/providercontainer.h"
#include "features/inventory/domain/catalogueindex.h"

// The catalogue index that every search while typing reads (the register's grid, quick entry, the
// scanner view, the products screen): read whole once, then patched by the rows each write changed.
using CatalogueSearch = LiveIndex<CatalogueIndex, Item, CatalogueRows>;

// App-wide, rebuilt over a replaced database.
extern const Provider<CatalogueSearch> catalogueSearchProvider;
