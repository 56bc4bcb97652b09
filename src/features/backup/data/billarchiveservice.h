#pragma once

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"

class AppDatabase;

struct BillCounts
{
    qint64 active = 0;
    qint64 archived = 0;
    bool operator==(const BillCounts &) const = default;
};

// Moves old bills with their lines into the archive tables, which keep their ids and numbers,
// and counts live and archived bills. Database errors reach the caller.
class BillArchiveService
{
public:
    static constexpr int kBatchSize = 200;

    explicit BillArchiveService(std::shared_ptr<AppDatabase> db) : m_db(std::move(db)) {}

    QCoro::Task<BillCounts> billCounts();
    // Archives every bill strictly before the cut-off, in batches of 200 lowest ids, each batch one
    // transaction; returns how many bills moved. A failing batch is rolled back and its error
    // raised; the batches before it stay archived.
    QCoro::Task<int> archiveBillsBefore(QDateTime cutoff);

private:
    std::shared_ptr<AppDatabase> m_db;
};

extern const Provider<BillArchiveService> billArchiveServiceProvider;
