#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"
#include "features/inventory/data/inventoryrepository.h"

class AppDatabase;

// The catalogue screens' reads and writes on one database: the products screen with its sidebar
// and reorder, the product save and the bulk labels go through it, never through the database
// itself. A restore replaces the database, so the screens read this repository afresh for each
// action. Failures reach the caller.
class CatalogueRepository
{
public:
    explicit CatalogueRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    QCoro::Task<QList<Item>> itemsForReorder(std::optional<qint64> categoryId);
    QCoro::Task<InventoryRepository::Catalogue> loadCatalogue();
    QCoro::Task<qint64> insertCategory(QString name);
    QCoro::Task<qint64> insertItem(ItemsCompanion item);
    QCoro::Task<> updateItem(qint64 itemId, ItemsCompanion item);
    QCoro::Task<> deleteItem(qint64 itemId);
    // Positions on the register's item grid (see itemorder.h).
    QCoro::Task<qint64> nextItemSortOrder(qint64 categoryId);
    QCoro::Task<> persistItemSortOrder(QList<qint64> itemIds);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The repository over the open database; dropped with it when a restore replaces it.
extern const Provider<CatalogueRepository> catalogueRepositoryProvider;
