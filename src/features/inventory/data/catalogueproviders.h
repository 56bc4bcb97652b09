#pragma once

#include <QList>

#include <optional>

#include "core/database/appdatabase.h"
#include "core/database/records.h"
#include "core/providers/providercontainer.h"

// The live catalogue lists: each re-runs its query on the database worker after every write to
// its table and publishes the whole new list; the rows are read and mapped on the worker.
using CategoryListWatcher = QueryWatcher<QList<Category>>;
using ItemListWatcher = QueryWatcher<QList<Item>>;

namespace CatalogueLists {
// The item lists stop here; a longer catalogue is reached through searches, never loaded whole.
inline constexpr int itemLimit = 2000;
} // namespace CatalogueLists

// Every category, ordered by name. Auto-disposing; rebuilt over a replaced database.
extern const Provider<CategoryListWatcher> allCategoriesProvider;

// The items of one category (all items for none), ordered by position, then id, at most
// CatalogueLists::itemLimit rows. One provider per category id, shared by every watcher of that id.
const Provider<ItemListWatcher> &itemsByCategoryProvider(std::optional<qint64> categoryId);

// Every item grouped for the products table: by category, then position, then id, at most
// CatalogueLists::itemLimit rows. Auto-disposing.
extern const Provider<ItemListWatcher> allItemsProvider;

// The number of active items (a NULL flag counts as active), computed once when the provider is
// created: it does not follow later writes while it stays watched. Auto-disposing.
using ItemCountWatcher = QueryWatcher<qint64>;
extern const Provider<ItemCountWatcher> totalItemCountProvider;
