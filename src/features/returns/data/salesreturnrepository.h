#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "features/returns/data/salesreturnservice.h"

class AppDatabase;

// The returns screen's reads and writes on one database, so the screen never holds the database
// itself. A restore replaces the database: the screen reads this repository afresh for each
// action. Nothing is caught: failures reach the caller.
class SalesReturnRepository
{
public:
    explicit SalesReturnRepository(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    QCoro::Task<bool> hasReturnForBill(qint64 billId);
    // As `SalesReturnService::submitReturn`.
    QCoro::Task<qint64> submitReturn(QList<SalesReturnLineInput> lines, qint64 billId, QString refundMode);

private:
    std::shared_ptr<AppDatabase> m_db;
};

// The repository over the open database; dropped with it when a restore replaces it.
extern const Provider<SalesReturnRepository> salesReturnRepositoryProvider;
