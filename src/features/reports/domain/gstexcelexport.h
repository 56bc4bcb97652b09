#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class ReportsRepository;
struct HsnSummaryRow;

// The GST/HSN summary of a range as an XLSX workbook: one sheet "GST_HSN", a header row of text,
// then per HSN code its code as text and the five figures as plain unrounded numbers; texts are
// shared strings. Nothing is caught: a failing read or workbook error fails the task.
class GstExcelExport
{
public:
    // Writes the workbook to `finalPath`, replacing it only once the workbook is complete.
    static QCoro::Task<> writeXlsx(ReportsRepository &reports, QDateTime from, QDateTime to, QString finalPath);
    // Writes the rows as a workbook file at `path` (created or overwritten). Throws std::runtime_error.
    static void writeWorkbook(const QList<HsnSummaryRow> &rows, const QString &path);
};
