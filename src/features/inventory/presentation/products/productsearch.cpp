#include "features/inventory/presentation/products/productsearch.h"

#include <QPointer>

#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/cataloguesearch.h"

ProductSearch::ProductSearch(Live<CatalogueSearch> catalogue, QObject *parent)
    : QObject(parent), m_catalogue(std::move(catalogue))
{
}

void ProductSearch::setText(const QString &text, std::optional<qint64> categoryId)
{
    m_text = text;
    m_result.reset();
    m_failure.clear();
    if (text.isEmpty())
        ++m_request; // answers still under way are dropped
    else
        run(categoryId);
}

QCoro::Task<> ProductSearch::run(std::optional<qint64> categoryId)
{
    QPointer<ProductSearch> self(this);
    const int request = ++m_request;
    ++m_started;
    auto catalogue = m_catalogue();
    const CatalogueSearch::Readiness ready = co_await catalogue->readyOrFailure();
    if (!self)
        co_return;
    ++self->m_finished;
    // Only the newest text's answer is shown.
    if (request != self->m_request || (!ready.index && ready.failure.isEmpty()))
        co_return;
    if (ready.index) {
        self->m_result =
            ready.index->search(self->m_text, categoryId, CatalogueLists::itemLimit, CatalogueIndex::Order::Grouped);
        self->m_failure.clear();
    } else {
        self->m_result.reset();
        self->m_failure = ready.failure;
    }
    emit self->answered();
}
