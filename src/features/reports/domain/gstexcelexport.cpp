/*
 * Writes GST/HSN rows as an XLSX workbook with libxlsxwriter. writeWorkbook builds the sheet at a
 * given path and turns every library error into an exception. writeXlsx loads the rows, hands
 * writeWorkbook an ExportFile's reserved temporary path, then commits it, so the final name
 * changes only after the workbook has been closed.
 */
#include "features/reports/domain/gstexcelexport.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <stdexcept>

#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/exportfile.h"
#include "features/reports/domain/gsthsntable.h"

namespace {

// Library error codes become exceptions carrying the library's own message text.
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Spreadsheet error: ") + lxw_strerror(error));
}

} // namespace

void GstExcelExport::writeWorkbook(const QList<HsnSummaryRow> &rows, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    // libxlsxwriter's own scratch files go beside the workbook, inside the same private folder.
    const QByteArray scratch = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE; // keeps the shared string table
    // The field takes a non-const pointer into `scratch`, which lives until the function returns,
    // past workbook_close.
    options.tmpdir = const_cast<char *>(scratch.constData());
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        throw std::runtime_error("Could not create the spreadsheet");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "GST_HSN");
    if (!sheet) {
        // Closed before throwing so the workbook's memory is released.
        workbook_close(workbook);
        throw std::runtime_error("Could not add the spreadsheet's sheet");
    }
    try {
        const QStringList &headers = GstHsnTable::headers();
        for (int col = 0; col < headers.size(); ++col)
            check(worksheet_write_string(sheet, 0, lxw_col_t(col), headers[col].toUtf8().constData(), nullptr));
        lxw_row_t r = 1;
        for (const HsnSummaryRow &row : rows) {
            check(worksheet_write_string(sheet, r, 0, GstHsnTable::codeText(row).toUtf8().constData(), nullptr));
            check(worksheet_write_number(sheet, r, 1, row.taxPercent, nullptr));
            // Quantity is converted because cells store numbers as doubles.
            check(worksheet_write_number(sheet, r, 2, double(row.totalQuantity), nullptr));
            check(worksheet_write_number(sheet, r, 3, row.totalTaxableValue, nullptr));
            check(worksheet_write_number(sheet, r, 4, row.totalTaxAmount, nullptr));
            check(worksheet_write_number(sheet, r, 5, row.finalTotal, nullptr));
            ++r;
        }
    } catch (...) {
        // Any cell error closes the workbook, then deletes the partial file at `path` and
        // rethrows.
        workbook_close(workbook);
        QFile::remove(path);
        throw;
    }
    // The file is actually assembled at close, so its result is checked too; a failure here throws
    // without the removal above.
    check(workbook_close(workbook));
}

QCoro::Task<> GstExcelExport::writeXlsx(ReportsRepository &reports, QDateTime from, QDateTime to, QString finalPath)
{
    const QList<HsnSummaryRow> rows = co_await reports.hsnSummaryInRange(from, to);
    ExportFile file(finalPath);
    writeWorkbook(rows, file.reserveTemporaryPath());
    // No open() came first, so close() inside commit returns at once and commit only checks that
    // the workbook file exists before renaming it.
    file.commit();
}
