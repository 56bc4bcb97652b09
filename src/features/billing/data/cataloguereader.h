#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/providers/providercontainer.h"

class AppDatabase;

// The catalogue reads billing needs when it rebuilds lines from an estimate. Errors reach the caller.
class CatalogueReader
{
public:
    explicit CatalogueReader(std::shared_ptr<AppDatabase> db);

    // The id of the first categories row, or none.
    QCoro::Task<std::optional<qint64>> firstCategoryId();
    // The current catalogue rows of these ids; ids that no row has are left out.
    QCoro::Task<QList<Item>> itemsByIds(QList<qint64> ids);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// Auto-disposing; rebuilt over a replaced database.
extern const Provider<CatalogueReader> catalogueReaderProvider;
