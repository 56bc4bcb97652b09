#include "features/inventory/data/itemorder.h"

#include "core/database/appdatabase.h"

QCoro::Task<qint64> nextItemSortOrder(AppDatabase &db, qint64 categoryId)
{
    auto job = [categoryId](Connection &c) -> qint64 {
        Statement q = c.query(QStringLiteral("SELECT COALESCE(MAX(sort_order), -1) + 1 AS n FROM items "
                                             "WHERE category_id = ?"),
                              categoryId);
        if (!q.executeStep())
            throw DatabaseException(QStringLiteral("Expected one row from the next position, found none"));
        return q.getInt64(q.columnIndex(u"n"));
    };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<> persistItemSortOrder(AppDatabase &db, QList<qint64> itemIds)
{
    auto job = [ids = std::move(itemIds)](Connection &c) {
        // One prepared update with the position alone, reused for every id; a whole catalogue is
        // one statement per product, so nothing else is done per row.
        Statement update = c.prepare(QStringLiteral("UPDATE \"items\" SET \"sort_order\" = ? WHERE \"id\" = ?;"));
        int changed = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            update.reset();
            update.bind(1, qint64(i));
            update.bind(2, ids[i]);
            changed += update.exec();
        }
        if (changed > 0)
            c.reportUpdate(TableId::Items, UpdateKind::Update);
    };
    co_await db.transaction(std::move(job));
}
