#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string_view>

#include "core/database/records.h"

class AppDatabase;

// One sold line with its bill's id and date, as the bill-lines export reads it. The texts point
// into the statement's row and live only while the callback runs.
struct BillLineExportRow
{
    qint64 billId = 0;
    qint64 billDateTime = 0; // Unix seconds
    std::string_view itemName;
    double itemPrice = 0.0;
    qint64 quantity = 0;
    double taxPercent = 0.0;
    double discountPercent = 0.0;
    double discountAmount = 0.0;
    std::optional<std::string_view> hsnCode;
    double total = 0.0;
};

// The reads of the custom report export that the reporting queries do not cover. The per-row
// reads hand each row to the callback on the database worker as it is read, so a large export
// never holds its rows in memory; the callback may throw to stop (the error is handed on).
class ReportExportQueries
{
public:
    // Lines of live and archived bills whose bill date-time lies in [from, to), newest bill first
    // (date-time, then bill id, both descending), the lines of one bill in their stored order.
    static QCoro::Task<> forEachBillLine(AppDatabase &db, QDateTime from, QDateTime to,
                                         std::function<void(const BillLineExportRow &)> row);
    // Active items in the database's order, each with the name of its category (none when no
    // category has that id).
    static QCoro::Task<> forEachActiveItem(AppDatabase &db,
                                           std::function<void(const Item &, const std::optional<QString> &)> row);
    static QCoro::Task<QList<Customer>> customersByName(AppDatabase &db);
    static QCoro::Task<QList<Category>> categoriesByName(AppDatabase &db);

    // The statement behind forEachBillLine (?1 = from, ?2 = to as Unix seconds), for benchmarks
    // that run the same read on bare SQLite.
    static const char *const billLinesSql;
};
