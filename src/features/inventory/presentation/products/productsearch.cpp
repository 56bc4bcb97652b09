/*
 * Runs catalogue searches for the products screen. Each run takes a new request number and waits
 * for the catalogue index to be ready. Only the newest request's answer is kept, and then answered
 * is emitted. Started and finished counts tell whether any search is still pending.
 */
#include "features/inventory/presentation/products/productsearch.h"

#include "core/widgets/viewjob.h"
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
    const int request = ++m_request;
    ++m_started;
    auto catalogue = m_catalogue();
    auto indexing = catalogue->readyOrFailure();
    auto searching =
        answerView(this, std::move(indexing), [this, request, categoryId](const CatalogueSearch::Readiness &ready) {
            ++m_finished;
            // Only the newest text's answer is shown.
            if (request != m_request || (!ready.index && ready.failure.isEmpty()))
                return;
            if (ready.index) {
                m_result =
                    ready.index->search(m_text, categoryId, CatalogueLists::itemLimit, CatalogueIndex::Order::Grouped);
                m_failure.clear();
            } else {
                m_result.reset();
                m_failure = ready.failure;
            }
            emit answered();
        });
    co_await std::move(searching);
}
