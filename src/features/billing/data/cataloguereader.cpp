/*
 * Reads the catalogue for billing through AppDatabase::run. Each method hands it a job that
 * receives a Connection, and the task yields whatever that job returns.
 */
#include "features/billing/data/cataloguereader.h"

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

// The reader is built from appDatabaseProvider, so it works against whichever AppDatabase that
// provider holds.
const Provider<CatalogueReader> catalogueReaderProvider(
    u"catalogueReaderProvider"_s,
    [](ProviderContainer &c) { return std::make_shared<CatalogueReader>(c.read(appDatabaseProvider)); }, true);

CatalogueReader::CatalogueReader(std::shared_ptr<AppDatabase> db) : m_db(std::move(db))
{
}

QCoro::Task<std::optional<qint64>> CatalogueReader::firstCategoryId()
{
    auto job = [](Connection &c) -> std::optional<qint64> {
        // ORDER BY id LIMIT 1 gives the lowest id. An empty table leaves executeStep false, so the
        // result is none.
        Statement q = c.prepare(u"SELECT id FROM categories ORDER BY id LIMIT 1"_s);
        if (q.executeStep())
            return q.getInt64(0);
        return std::nullopt;
    };
    co_return co_await m_db->run(std::move(job));
}

QCoro::Task<QList<Item>> CatalogueReader::itemsByIds(QList<qint64> ids)
{
    // The result follows the order of ids, and a duplicated id gives the same row twice.
    auto job = [ids](Connection &c) {
        QList<Item> rows;
        for (qint64 id : ids)
            if (auto row = c.items().findById(id))
                rows.append(*row);
        return rows;
    };
    co_return co_await m_db->run(std::move(job));
}
