/*
 * Item and category lookups, each wrapped in a job lambda that AppDatabase::run executes on a
 * Connection and the method awaits. Database errors propagate out of the await to the caller. The
 * single-row lookups share firstItem, which takes the lowest id among the matches.
 */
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

// Orders by id and limits the result to one row, so duplicate matches resolve to the oldest row;
// no match gives none.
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
    // The code is bound as a parameter, not spliced into the SQL.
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
    // The text is bound and concatenated inside SQL, so quotes in it cannot change the statement.
    auto job = [text](Connection &c) { return firstItem(c, Where(u"name LIKE '%' || ? || '%'"_s, text)); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> ItemLookupRepository::allItems()
{
    auto job = [](Connection &c) { return c.items().select().orderBy(u"sort_order, id"_s).get(); };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<CatalogueRows> ItemLookupRepository::catalogueRows()
{
    auto job = [](Connection &c) {
        CatalogueRows rows;
        {
            // Counting first lets the list reserve its full size before each row is appended. The
            // inner scope ends the count statement before the select runs.
            Statement count = c.prepare(u"SELECT COUNT(*) FROM items"_s);
            if (count.executeStep())
                rows.reserve(qsizetype(count.getInt64(0)));
        }
        c.items().select().orderBy(u"sort_order, id"_s).each([&rows](const Item &item) { rows.append(item); });
        return rows;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> ItemLookupRepository::itemsWithIds(QList<qint64> ids)
{
    auto job = [ids](Connection &c) {
        QList<Item> rows;
        // Each id is looked up on its own, so results follow the given order and a repeated id
        // appears twice.
        for (qint64 id : ids)
            if (auto row = c.items().findById(id))
                rows.append(std::move(*row));
        return rows;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<std::optional<qint64>> ItemLookupRepository::firstCategoryId()
{
    auto job = [](Connection &c) -> std::optional<qint64> {
        // Lowest id, not the category's position; an empty table gives none.
        Statement q = c.prepare(u"SELECT id FROM categories ORDER BY id LIMIT 1"_s);
        if (q.executeStep())
            return q.getInt64(0);
        return std::nullopt;
    };
    co_return co_await m_db->run(std::move(job));
}
