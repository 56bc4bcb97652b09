/*
 * Carries out the catalogue's reads and writes as jobs on the database: each function captures its
 * arguments by value into a lambda, hands it to AppDatabase::run and awaits the result. readItems
 * counts the rows first so the list is reserved once before the rows are mapped.
 */
#include "features/inventory/data/inventoryrepository.h"

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Items without a row limit, sized from their count first: a whole catalogue grown row by row
// moves every row several times into freshly mapped memory.
template <class... A>
QList<Item> readItems(Connection &c, const QString &filter, const QString &order, const A &...args)
{
    QList<Item> items;
    // Both statements use the same filter and arguments, so the reserve matches the rows; if a
    // write lands between them the list simply grows or keeps spare room.
    Statement count = c.query(u"SELECT COUNT(*) FROM items"_s + filter, args...);
    if (count.executeStep())
        items.reserve(qsizetype(count.getInt64(0)));
    Statement rows = c.query(u"SELECT * FROM items"_s + filter + order, args...);
    while (rows.executeStep())
        items.append(c.items().map(rows));
    return items;
}
} // namespace

namespace InventoryRepository {

QCoro::Task<QList<Item>> searchItems(AppDatabase &db, QString query, std::optional<qint64> categoryId, int limit,
                                     std::function<bool()> wanted)
{
    // The query is lower-cased once here; the SQL lower-cases the columns, so matching ignores
    // case on both sides.
    auto job = [q = query.toLower(), categoryId, limit, wanted = std::move(wanted)](Connection &c) {
        // An empty wanted function means the search always runs.
        if (wanted && !wanted())
            return QList<Item>();
        // instr() takes the text literally, so "%" and "_" match only themselves.
        QString where = u"(instr(lower(name), ?1) > 0 OR instr(lower(IFNULL(code, '')), ?1) > 0)"_s;
        // ?1 appears twice but is bound once. With a category, ?2 is the category and ?3 the
        // limit; without one, ?2 is the limit. IFNULL makes an item without a code match by name
        // only. Example: "Tea" becomes "tea", and the name "Green TEA" gives instr("green tea",
        // "tea") = 7, so it matches.
        Statement s =
            categoryId
                ? c.query(u"SELECT * FROM items WHERE "_s + where +
                              u" AND category_id = ?2 ORDER BY category_id, sort_order, id LIMIT ?3"_s,
                          q, *categoryId, qint64(limit))
                : c.query(u"SELECT * FROM items WHERE "_s + where + u" ORDER BY category_id, sort_order, id LIMIT ?2"_s,
                          q, qint64(limit));
        QList<Item> rows;
        while (s.executeStep())
            rows.append(c.items().map(s));
        return rows;
    };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<QList<Item>> itemsForReorder(AppDatabase &db, std::optional<qint64> categoryId)
{
    auto job = [categoryId](Connection &c) {
        if (categoryId)
            return readItems(c, u" WHERE category_id = ?"_s, u" ORDER BY sort_order, id"_s, *categoryId);
        // An empty filter reads every item, with no WHERE clause.
        return readItems(c, {}, u" ORDER BY category_id, sort_order, id"_s);
    };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<qint64> insertCategory(AppDatabase &db, QString name)
{
    auto job = [name](Connection &c) { return c.categories().insert(CategoriesCompanion::insert(name)); };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<> deleteItem(AppDatabase &db, qint64 itemId)
{
    auto job = [itemId](Connection &c) { c.items().deleteById(itemId); };
    co_await db.run(std::move(job));
}

QCoro::Task<qint64> insertItem(AppDatabase &db, ItemsCompanion item)
{
    auto job = [item](Connection &c) { return c.items().insert(item); };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<> updateItem(AppDatabase &db, qint64 itemId, ItemsCompanion item)
{
    auto job = [itemId, item](Connection &c) { c.items().update(item, Where::byId(itemId)); };
    co_await db.run(std::move(job));
}

QCoro::Task<Catalogue> loadCatalogue(AppDatabase &db)
{
    // Neither a filter nor an ORDER BY is given, so the items come in the database's own order.
    auto job = [](Connection &c) { return Catalogue{readItems(c, {}, {}), c.categories().all()}; };
    co_return co_await db.run(std::move(job));
}

} // namespace InventoryRepository
