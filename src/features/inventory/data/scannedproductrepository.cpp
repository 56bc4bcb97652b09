/*
 * Writes a scanned product into the catalogue through the shared database. It finds or creates the
 * scanned-products category, hands out the next sort position, then inserts the item and reads it
 * back. The category lookup and the item insert each run as one database transaction job. Any
 * database error passes through to the awaiting caller.
 */
#include "features/inventory/data/scannedproductrepository.h"

#include "core/database/appdatabase.h"
#include "core/database/databaseexception.h"
#include "features/inventory/data/itemorder.h"

using namespace Qt::Literals::StringLiterals;

const QString ScannedProductRepository::categoryName = u"Scanned Products"_s;

const Provider<ScannedProductRepository> scannedProductRepositoryProvider(
    u"scannedProductRepositoryProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<ScannedProductRepository>(c.read(appDatabaseProvider)); }, true);

ScannedProductRepository::ScannedProductRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db))
{
}

QCoro::Task<qint64> ScannedProductRepository::getOrCreateScannedCategory()
{
    auto job = [](Connection &c) -> qint64 {
        const QList<Category> found =
            c.categories().select().where(Where(u"name = ?"_s, categoryName)).orderBy(u"id"_s).limit(1).get();
        if (!found.isEmpty())
            return found.first().id;
        CategoriesCompanion category;
        category.name = categoryName;
        return c.categories().insert(category);
    };
    co_return co_await m_db->transaction(std::move(job));
}

QCoro::Task<qint64> ScannedProductRepository::nextItemSortOrder(qint64 categoryId)
{
    co_return co_await ::nextItemSortOrder(*m_db, categoryId);
}

QCoro::Task<Item> ScannedProductRepository::insertItem(NewItem item)
{
    auto job = [item = std::move(item)](Connection &c) -> Item {
        auto row = ItemsCompanion::insert(item.name, item.categoryId, item.price);
        row.code = item.code;
        if (item.imagePath)
            row.imagePath = *item.imagePath;
        row.sortOrder = item.sortOrder;
        // Stock always starts at zero, because NewItem carries no stock field.
        row.stockQty = qint64(0);
        row.unlimitedStock = item.unlimitedStock;
        const qint64 id = c.items().insert(row);
        // Reading the row back returns the columns the table filled by default. A missing row
        // throws inside the job, so the awaiting caller receives it as an error.
        std::optional<Item> saved = c.items().findById(id);
        if (!saved)
            throw DatabaseException(u"The item just saved could not be read back"_s);
        return *saved;
    };
    co_return co_await m_db->transaction(std::move(job));
}
