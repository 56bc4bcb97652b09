#pragma once

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/database/billwithitems.h"
#include "core/database/dailyrevenue.h"
#include "core/database/records.h"

class AppDatabase;

// The bill reads shared by billing, customers, the dashboard and the reports. Each counts live and
// archived bills together and runs as one job on the database worker. Nothing is caught: a failing
// statement fails the task.
class BillStorageQueries
{
public:
    // Newest first (date-time, then id, both descending), so pages never overlap or skip.
    static QCoro::Task<QList<Bill>> mergedBillsRecentPaged(AppDatabase &db, qint64 limit, qint64 offset);
    // The bill with this id and its lines, live or archived; none when neither table has it.
    static QCoro::Task<std::optional<BillWithItems>> billWithItems(AppDatabase &db, qint64 billId);
    static QCoro::Task<qint64> mergedBillsTotalCount(AppDatabase &db);
    // Revenue per local day that had sales, ascending by day. Takes bills at or after `start` and
    // at or before `end`.
    static QCoro::Task<QList<DailyRevenue>> dateWiseRevenue(AppDatabase &db, QDateTime start, QDateTime end);
};
