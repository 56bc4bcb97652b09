#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AppDatabase;

// One returned line as the returns screen builds it.
struct SalesReturnLineInput
{
    qint64 itemId = 0;
    QString itemName;
    qint64 quantity = 0;
    // Money refunded for the line, tax included.
    double lineTotal = 0.0;
    std::optional<QString> hsnCode;
    double taxPercent = 0.0;
};

// Records a sales return: the return row, its lines and the stock put back, in one transaction.
// A bill gets one return at most. Nothing is caught: failures reach the caller.
class SalesReturnService
{
public:
    static QCoro::Task<bool> hasReturnForBill(AppDatabase &db, qint64 billId);
    // The new return's id. Refuses an empty line list and a bill that already has a return, with
    // nothing written.
    static QCoro::Task<qint64> submitReturn(AppDatabase &db, QList<SalesReturnLineInput> lines, qint64 billId,
                                            QString refundMode);
};
