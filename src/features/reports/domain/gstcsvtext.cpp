/*
 * Builds the HSN CSV like GstCsvExport but reads rows directly through BillStorageQueries on the
 * database. It renders into a buffer decoded as UTF-8.
 */
#include "features/reports/domain/gstcsvtext.h"

#include <QBuffer>

#include "core/database/billstoragequeries.h"
#include "features/reports/domain/csvwriter.h"
#include "features/reports/domain/gsthsntable.h"

QCoro::Task<QString> GstCsvText::buildCsv(AppDatabase &db, QDateTime from, QDateTime to)
{
    const QList<HsnSummaryRow> rows = co_await BillStorageQueries::hsnSummaryInRange(db, from, to);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(&buffer);
    GstHsnTable::writeCsv(rows, csv);
    csv.flush();
    co_return QString::fromUtf8(buffer.data());
}
