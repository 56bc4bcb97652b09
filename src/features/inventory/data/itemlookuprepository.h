#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/inventory/domain/catalogueindex.h"

class AppDatabase;

// The catalogue's item lookups, for the register, the products screen and the open bill. Codes
// are not unique in the catalogue: every lookup that expects one row takes the first by id.
// Errors reach the caller.
class ItemLookupRepository
{
public:
    explicit ItemLookupRepository(std::shared_ptr<AppDatabase> db);

    // The item whose code equals the text exactly (letter case included), or none.
    QCoro::Task<std::optional<Item>> findByCode(QString code);
    QCoro::Task<std::optional<Item>> findById(qint64 id);
    // The first item (by id) whose name matches "%" + text + "%" with LIKE: "%" and "_" in the
    // text stay wildcards, A to Z match in either case.
    QCoro::Task<std::optional<Item>> findByNameLike(QString text);
    // Every item, ordered by position, then id; inactive ones included.
    QCoro::Task<QList<Item>> allItems();
    // The same as the catalogue index keeps them, read row by row.
    QCoro::Task<CatalogueRows> catalogueRows();
    // The items with these ids as they are now; ids without a row are left out.
    QCoro::Task<QList<Item>> itemsWithIds(QList<qint64> ids);
    // The id of the first categories row, or none.
    QCoro::Task<std::optional<qint64>> firstCategoryId();

private:
    std::shared_ptr<AppDatabase> m_db;
};

// Auto-disposing; rebuilt over a replaced database.
extern const Provider<ItemLookupRepository> itemLookupRepositoryProvider;
