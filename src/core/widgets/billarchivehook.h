#pragma once

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// Live and archived bills, as the bill-archive block shows them.
struct BillArchiveCounts
{
    qint64 active = 0;
    qint64 archived = 0;
};

// What the settings page's bill-archive block asks of the backup feature: the archive itself and
// the two buttons of its backup recommendation. Settings sits below backup and cannot include it,
// so backup fills this in (`billArchiveHook` beside its settings sections) and app hands it to the
// settings sections. Each call reads the database afresh (a restore replaces it).
struct BillArchiveHook
{
    std::function<QCoro::Task<BillArchiveCounts>()> countBills;
    // Moves every bill before the cut-off into the archive; how many moved. A failing batch throws,
    // the batches before it stay archived.
    std::function<QCoro::Task<int>(QDateTime cutoff)> archiveBillsBefore;
    // A local backup ZIP and the sales CSV, each telling its progress over `from`.
    std::function<QCoro::Task<>(QWidget *from)> createBackup;
    std::function<QCoro::Task<>(QWidget *from)> exportSales;
};
