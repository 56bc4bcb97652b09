/*
 * Runs one database search per text as a coroutine and numbers each run with m_request. The same
 * number goes into the shared atomic m_newest, which the worker checks through the wanted
 * callback. Only an answer whose number is still the newest is stored and announced. m_started and
 * m_finished count every run, so isSettled holds only when no run is under way.
 */
#include "features/inventory/presentation/productsearch.h"

#include <QPointer>

#include "core/database/appdatabase.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/data/inventoryrepository.h"

ProductSearch::ProductSearch(std::function<std::shared_ptr<AppDatabase>()> db, QObject *parent)
    : QObject(parent), m_db(std::move(db))
{
}

void ProductSearch::setText(const QString &text, std::optional<qint64> categoryId)
{
    m_text = text;
    m_result.reset();
    if (text.isEmpty())
        m_newest->store(++m_request); // answers still under way are dropped
    else
        run(categoryId);
}

QCoro::Task<> ProductSearch::run(std::optional<qint64> categoryId)
{
    // The coroutine can resume after the object is deleted, so after each wait the members are
    // reached only through self.
    QPointer<ProductSearch> self(this);
    const int request = ++m_request;
    m_newest->store(request);
    ++m_started;
    auto db = m_db();
    auto wanted = [newest = m_newest, request] { return newest->load() == request; };
    QList<Item> found;
    try {
        found = co_await InventoryRepository::searchItems(*db, m_text, categoryId, CatalogueLists::itemLimit,
                                                          std::move(wanted));
    } catch (const std::exception &e) {
        if (self)
            ++self->m_finished;
        if (self && request == self->m_request)
            emit self->failed(QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    ++self->m_finished;
    // Only the newest text's answer is shown.
    if (request != self->m_request)
        co_return;
    self->m_result = std::move(found);
    emit self->answered();
}
