/*
 * Forwards the returns screen's calls to SalesReturnService, always on the database this
 * repository was built over. The provider builds one from whatever `appDatabaseProvider` gives at
 * read time.
 */
#include "features/returns/data/salesreturnrepository.h"

#include "core/database/appdatabase.h"

using namespace Qt::Literals::StringLiterals;

const Provider<SalesReturnRepository>
    salesReturnRepositoryProvider(u"salesReturnRepositoryProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<SalesReturnRepository>(c.read(appDatabaseProvider));
    });

QCoro::Task<bool> SalesReturnRepository::hasReturnForBill(qint64 billId)
{
    co_return co_await SalesReturnService::hasReturnForBill(*m_db, billId);
}

QCoro::Task<qint64> SalesReturnRepository::submitReturn(QList<SalesReturnLineInput> lines, qint64 billId,
                                                        QString refundMode)
{
    co_return co_await SalesReturnService::submitReturn(*m_db, std::move(lines), billId, std::move(refundMode));
}
