/*
 * Defines the catalogue's live lists as providers: each factory takes the open database from
 * appDatabaseProvider and hands watch() a query plus the table whose writes re-run it. The
 * per-category lists are built on demand and kept in a static map, so every caller asking for the
 * same id, including no id, gets the very same provider object for the life of the process.
 */
#include "features/inventory/data/catalogueproviders.h"

#include <QHash>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

const Provider<CategoryListWatcher> allCategoriesProvider(
    u"allCategoriesProvider"_s,
    [](ProviderContainer &c) -> std::shared_ptr<CategoryListWatcher> {
        // Re-runs on every write to the categories table, sorted by name.
        auto query = [](Connection &conn) { return conn.categories().select().orderBy(u"name"_s).get(); };
        return c.read(appDatabaseProvider)->watch(std::move(query), TableId::Categories);
    },
    true);

const Provider<ItemListWatcher> &itemsByCategoryProvider(std::optional<qint64> categoryId)
{
    // Providers are identities: one per key for the life of the process, created on first ask.
    static std::map<std::optional<qint64>, std::unique_ptr<Provider<ItemListWatcher>>> family;
    // operator[] inserts an empty pointer on the first ask for an id, so the null check below is
    // what builds the provider exactly once per id; std::nullopt is a key of its own and stands
    // for all items.
    auto &slot = family[categoryId];
    if (!slot) {
        slot = std::make_unique<Provider<ItemListWatcher>>(
            u"itemsByCategoryProvider"_s,
            [categoryId](ProviderContainer &c) -> std::shared_ptr<ItemListWatcher> {
                // The id is captured by value, so each provider keeps querying the category it was
                // made for; with no id there is no WHERE clause and every item is listed.
                auto query = [categoryId](Connection &conn) {
                    auto select = conn.items().select();
                    if (categoryId)
                        select.where(Where(u"category_id = ?"_s, *categoryId));
                    // Ties in sort_order fall back to id, which keeps the order stable; no more
                    // than CatalogueLists::itemLimit (2000) rows are read.
                    return select.orderBy(u"sort_order, id"_s).limit(CatalogueLists::itemLimit).get();
                };
                return c.read(appDatabaseProvider)->watch(std::move(query), TableId::Items);
            },
            true);
    }
    // The provider lives on the heap behind the map's pointer and is never reset, so this
    // reference stays valid while other ids are added.
    return *slot;
}

const Provider<ItemListWatcher> allItemsProvider(
    u"allItemsProvider"_s,
    [](ProviderContainer &c) -> std::shared_ptr<ItemListWatcher> {
        // Unlike the per-category query, this orders by category first, so each category's items
        // come out together.
        auto query = [](Connection &conn) {
            return conn.items()
                .select()
                .orderBy(u"category_id, sort_order, id"_s)
                .limit(CatalogueLists::itemLimit)
                .get();
        };
        return c.read(appDatabaseProvider)->watch(std::move(query), TableId::Items);
    },
    true);

const Provider<ItemCountWatcher> totalItemCountProvider(
    u"totalItemCountProvider"_s,
    [](ProviderContainer &c) -> std::shared_ptr<ItemCountWatcher> {
        auto query = [](Connection &conn) -> qint64 {
            // IFNULL(is_active, 1) counts a NULL flag as active; only rows whose flag is 0 are
            // left out.
            Statement q = conn.prepare(u"SELECT COUNT(*) AS c FROM items WHERE IFNULL(is_active, 1) != 0"_s);
            if (!q.executeStep())
                return 0;
            const int column = q.columnIndex(u"c");
            // A missing row, a missing column or a NULL count all give 0.
            return column < 0 || q.isNull(column) ? 0 : q.getInt64(column);
        };
        // No table to follow: the count runs once per creation of the provider.
        return c.read(appDatabaseProvider)->watch(std::move(query), TableSet());
    },
    true);
