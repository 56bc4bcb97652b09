/*
 * Forwards each catalogue call to the InventoryRepository or item-order free functions, passing
 * the database the repository was built over. Each method only awaits that call, so its result and
 * any exception reach the caller unchanged.
 */
#include "features/inventory/data/cataloguerepository.h"

#include "core/database/appdatabase.h"
#include "features/inventory/data/itemorder.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CatalogueRepository>
    catalogueRepositoryProvider(u"catalogueRepositoryProvider"_s, [](ProviderContainer &c) {
        // The database is read once when the provider builds, and the repository keeps it for its
        // whole life.
        return std::make_shared<CatalogueRepository>(c.read(appDatabaseProvider));
    });

QCoro::Task<QList<Item>> CatalogueRepository::itemsForReorder(std::optional<qint64> categoryId)
{
    co_return co_await InventoryRepository::itemsForReorder(*m_db, categoryId);
}

QCoro::Task<InventoryRepository::Catalogue> CatalogueRepository::loadCatalogue()
{
    co_return co_await InventoryRepository::loadCatalogue(*m_db);
}

QCoro::Task<qint64> CatalogueRepository::insertCategory(QString name)
{
    co_return co_await InventoryRepository::insertCategory(*m_db, std::move(name));
}

QCoro::Task<qint64> CatalogueRepository::insertItem(ItemsCompanion item)
{
    co_return co_await InventoryRepository::insertItem(*m_db, std::move(item));
}

QCoro::Task<> CatalogueRepository::updateItem(qint64 itemId, ItemsCompanion item)
{
    co_await InventoryRepository::updateItem(*m_db, itemId, std::move(item));
}

QCoro::Task<> CatalogueRepository::deleteItem(qint64 itemId)
{
    co_await InventoryRepository::deleteItem(*m_db, itemId);
}

QCoro::Task<qint64> CatalogueRepository::nextItemSortOrder(qint64 categoryId)
{
    // The leading :: selects the free function from itemorder.h; without it the name would resolve
    // to this member and call itself.
    co_return co_await ::nextItemSortOrder(*m_db, categoryId);
}

QCoro::Task<> CatalogueRepository::persistItemSortOrder(QList<qint64> itemIds)
{
    co_await ::persistItemSortOrder(*m_db, std::move(itemIds));
}
