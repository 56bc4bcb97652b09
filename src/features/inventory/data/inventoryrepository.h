#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/database/records.h"

class AppDatabase;

// The catalogue screens' reads and writes beyond the live lists. Failures reach the caller.
namespace InventoryRepository {

// Items whose name or code, lower-cased, contains the query lower-cased ("%" and "_" are plain
// characters), optionally of one category; by category, position, id; at most `limit` rows.
// `wanted`, asked on the database worker just before the query runs, lets a search that nobody
// waits for any more answer an empty list at once instead of running.
QCoro::Task<QList<Item>> searchItems(AppDatabase &db, QString query, std::optional<qint64> categoryId, int limit,
                                     std::function<bool()> wanted = {});

// The products to reorder, without a row limit: one category by position then id, or every item
// by category, position, id.
QCoro::Task<QList<Item>> itemsForReorder(AppDatabase &db, std::optional<qint64> categoryId);

QCoro::Task<qint64> insertCategory(AppDatabase &db, QString name);
QCoro::Task<> deleteItem(AppDatabase &db, qint64 itemId);
QCoro::Task<qint64> insertItem(AppDatabase &db, ItemsCompanion item);
QCoro::Task<> updateItem(AppDatabase &db, qint64 itemId, ItemsCompanion item);

// Every item and every category, in the order the database returns them.
struct Catalogue
{
    QList<Item> items;
    QList<Category> categories;
};
QCoro::Task<Catalogue> loadCatalogue(AppDatabase &db);

} // namespace InventoryRepository
