#include "features/inventory/data/itemlookuprepository.h"

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ItemLookupRepository> itemLookupRepositoryProvider(
    u"itemLookupRepositoryProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<ItemLookupRepository>(c.read(appDatabaseProvider)); }, true);

ItemLookupRepository::ItemLookupRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db))
{
}

namespace {

std::optional<Item> firstItem(Connection &c, Where where)
{
    auto rows = c.items().select().where(std::move(where)).orderBy(u"id"_s).limit(1).get();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

QCoro::Task<std::optional<Item>> ItemLookupRepository::findByCode(QString code)
{
    auto job = [code](Connection &c) { return firstItem(c, Where(u"code = ?"_s, code)); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<Item>> ItemLookupRepository::findById(qint64 id)
{
    auto job = [id](Connection &c) { return c.items().findById(id); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<Item>> ItemLookupRepository::findByNameLike(QString text)
{
    auto job = [text](Connection &c) { return firstItem(c, Where(u"name LIKE '%' || ? || '%'"_s, text)); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> ItemLookupRepository::allItems()
{
    auto job = [](Connection &c) { return c.items().select().orderBy(u"sort_order, id"_s).get(); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::shared_ptr<const CatalogueIndex>> ItemLookupRepository::catalogueIndex()
{
    auto job = [](Connection &c) {
        return std::make_shared<const CatalogueIndex>(c.items().select().orderBy(u"sort_order, id"_s).get());
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> ItemLookupRepository::searchInCategory(std::optional<qint64> categoryId, QString text,
                                                                int limit)
{
    auto job = [categoryId, text, limit](Connection &c) {
        // Matched on the worker with Qt's lower-casing, the same rule the views apply in memory.
        const QString needle = text.toLower();
        QList<Item> found;
        auto select = c.items().select();
        if (categoryId)
            select.where(Where(u"category_id = ?"_s, *categoryId));
        const QList<Item> rows = select.orderBy(u"sort_order, id"_s).get();
        for (const Item &item : rows) {
            if (item.name.toLower().contains(needle) || (item.code && item.code->toLower().contains(needle))) {
                found.append(item);
                if (found.size() >= limit)
                    break;
            }
        }
        return found;
    };
    co_return co_await m_db->run(std::move(job));
}
