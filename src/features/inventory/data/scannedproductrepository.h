#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

class AppDatabase;

// The catalogue writes of a product imported by scanning: the "Scanned Products" category and the
// new item. Errors reach the caller.
class ScannedProductRepository
{
public:
    explicit ScannedProductRepository(std::shared_ptr<AppDatabase> db);

    static const QString categoryName;

    // The category named "Scanned Products" (the lowest id when there are several), created with
    // the table's defaults when there is none; both in one job, so two scans make one category.
    QCoro::Task<qint64> getOrCreateScannedCategory();
    // The position a new item takes last in the category (see itemorder.h).
    QCoro::Task<qint64> nextItemSortOrder(qint64 categoryId);

    struct NewItem
    {
        QString name;
        qint64 categoryId = 0;
        double price = 0;
        QString code;
        std::optional<QString> imagePath;
        qint64 sortOrder = 0;
        bool unlimitedStock = false;
    };
    // Inserts the item with stock 0 (other columns at the table's defaults) and reads it back.
    QCoro::Task<Item> insertItem(NewItem item);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// Auto-disposing; rebuilt over a replaced database.
extern const Provider<ScannedProductRepository> scannedProductRepositoryProvider;
