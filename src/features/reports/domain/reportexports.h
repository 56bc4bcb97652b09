#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/reports/domain/reportdates.h"

class ReportsRepository;

// The file exports of the reports screen's Export menu over an export range [from, to): each
// writes its file into `folder` (replacing one of the same name only once complete) and answers
// its path.
namespace ReportExports {

// "gst_hsn_" + the range's first and last day.
QString gstExportBaseName(const QDateTime &from, const QDateTime &to);
QCoro::Task<QString> writeGstCsv(ReportsRepository &reports, QDateTime from, QDateTime to, QString folder);
QCoro::Task<QString> writeGstXlsx(ReportsRepository &reports, QDateTime from, QDateTime to, QString folder);
// "daily_sales_" + stamp + ".csv": "date,revenue", then one line per day of the selected range
// (days without sales at 0.00), every line ending in LF.
QCoro::Task<QString> writeDailySalesCsv(ReportsRepository &reports, ReportDateRange selected, QDateTime from,
                                        QDateTime to, QString folder);

} // namespace ReportExports
