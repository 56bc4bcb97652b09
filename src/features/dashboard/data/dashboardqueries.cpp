/*
 * Holds the dashboard's static reads. Each one runs a lambda on a connection through
 * AppDatabase::run and returns that task as it is. Times are turned into epoch seconds before the
 * lambda is made, so the lambda captures only plain integers.
 */
#include "features/dashboard/data/dashboardqueries.h"

#include "core/database/appdatabase.h"
#include "core/database/stockrules.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QList<Bill>> DashboardQueries::liveBillsBetween(AppDatabase &db, QDateTime start, QDateTime end)
{
    const qint64 s = start.toSecsSinceEpoch();
    const qint64 e = end.toSecsSinceEpoch();
    return db.run([s, e](Connection &c) {
        // BETWEEN includes both bounds, so a bill stamped exactly at `end` is counted.
        return c.bills().select().where(Where(QStringLiteral("bill_date_time BETWEEN ? AND ?"), s, e)).get();
    });
}

QCoro::Task<qint64> DashboardQueries::lowStockCount(AppDatabase &db)
{
    return db.run([](Connection &c) -> qint64 {
        Statement q =
            c.query(u"SELECT COUNT(*) FROM items WHERE "_s + QLatin1StringView(StockRules::dashboardLowStockSql) + u';',
                    StockRules::lowStockLimit);
        // COUNT(*) yields one row; the 0 is returned only when the step yields none.
        return q.executeStep() ? q.getInt64(0) : 0;
    });
}

QCoro::Task<QList<Bill>> DashboardQueries::newestLiveBills(AppDatabase &db, int limit)
{
    return db.run(
        [limit](Connection &c) { return c.bills().select().orderBy(QStringLiteral("id DESC")).limit(limit).get(); });
}
