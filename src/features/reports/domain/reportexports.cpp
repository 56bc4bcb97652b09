/*
 * Writes the reports screen's export files. Each coroutine reads its figures through the
 * repository, names the file from the range's date stamp, writes it into the folder and answers
 * the full path. The two GST exports share one base name and differ only in extension. The CSV
 * exports are built as text and written as UTF-8 bytes, while the XLSX writer is handed the path
 * and writes the file itself.
 */
#include "features/reports/domain/reportexports.h"

#include <QByteArray>

#include "features/reports/data/reportsrepository.h"
#include "core/state/currency.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/domain/exportfile.h"
#include "features/reports/domain/gstcsvexport.h"
#include "features/reports/domain/gstexcelexport.h"

namespace ReportExports {

QString gstExportBaseName(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("gst_hsn_") + ReportDates::dateStamp(from, to);
}

QCoro::Task<QString> writeGstCsv(ReportsRepository &reports, QDateTime from, QDateTime to, QString folder)
{
    const QString csv = co_await GstCsvExport::buildCsv(reports, from, to);
    const QString path = folder + u'/' + gstExportBaseName(from, to) + QStringLiteral(".csv");
    // The path is answered only after the bytes are written, so a caller never gets the name of a
    // file still being built.
    writeExportBytes(path, csv.toUtf8());
    co_return path;
}

QCoro::Task<QString> writeGstXlsx(ReportsRepository &reports, QDateTime from, QDateTime to, QString folder)
{
    const QString path = folder + u'/' + gstExportBaseName(from, to) + QStringLiteral(".xlsx");
    co_await GstExcelExport::writeXlsx(reports, from, to, path);
    co_return path;
}

QCoro::Task<QString> writeDailySalesCsv(ReportsRepository &reports, ReportDateRange selected, QDateTime from,
                                        QDateTime to, QString folder)
{
    const QList<DailyRevenue> rows = co_await reports.dateWiseRevenue(from, to);
    // Days are filled over the selected range, not the query range, so the file has one line per
    // selected day.
    const QList<DailyRevenue> days = fillDailySalesForRange(rows, selected.start, selected.end);
    QByteArray out("date,revenue\n");
    for (const DailyRevenue &d : days)
        out += dateKey(d.date).toUtf8() + ',' + formatAmountDecimals(d.totalRevenue).toUtf8() +
               '\n';
    const QString path =
        folder + QStringLiteral("/daily_sales_") + ReportDates::dateStamp(from, to) + QStringLiteral(".csv");
    writeExportBytes(path, out);
    co_return path;
}

} // namespace ReportExports
