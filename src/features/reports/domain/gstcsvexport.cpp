/*
 * Loads the HSN summary through the repository and renders it via GstHsnTable into an in-memory
 * CSV string. It also computes the tax contained in tax-inclusive totals.
 */
#include "features/reports/domain/gstcsvexport.h"

#include <QBuffer>

#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/csvwriter.h"
#include "features/reports/domain/gsthsntable.h"

double GstCsvExport::sumTaxFromLines(const QList<std::pair<double, double>> &lines)
{
    double tax = 0.0;
    for (const auto &[lineTotal, taxPercent] : lines) {
        if (taxPercent > 0)
            tax += lineTotal - lineTotal / (1 + taxPercent / 100);
    }
    return tax;
}

QCoro::Task<QString> GstCsvExport::buildCsv(ReportsRepository &reports, QDateTime from, QDateTime to)
{
    const QList<HsnSummaryRow> rows = co_await reports.hsnSummaryInRange(from, to);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CsvWriter csv(&buffer);
    GstHsnTable::writeCsv(rows, csv);
    // Flushed before the buffer is read so that rows still held by the writer are included.
    csv.flush();
    co_return QString::fromUtf8(buffer.data());
}
