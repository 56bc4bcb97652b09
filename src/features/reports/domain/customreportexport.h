#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class ReportsRepository;
class CsvWriter;

// The ten reports of the custom export, in the order of the dialog, of building and of the ZIP.
enum class CustomReportType {
    bills,
    billItems,
    dailySales,
    categorySales,
    paymentBreakdown,
    itemSales,
    hsnTax,
    inventory,
    customers,
    categories,
};

struct CustomReportInfo
{
    QString fileStem;
    QString title;
    QString subtitle;
    bool usesDateRange = false;
    QString iconName;
};

namespace CustomReportTypes {
const QList<CustomReportType> &all();
const QList<CustomReportType> &dateRangeTypes();
const QList<CustomReportType> &masterDataTypes();
const CustomReportInfo &info(CustomReportType type);
} // namespace CustomReportTypes

// What writeToTempFiles made: the number of reports, whether they went into a ZIP, and the file.
struct CustomExportResult
{
    int count = 0;
    bool isZip = false;
    QString path;
};

// Builds the ticked reports of a range as CSV files, one CSV or a ZIP of them, in a folder.
// Rows go to the file as they are read; every file replaces its name only once complete.
class CustomReportExport
{
public:
    // For a range report the stem, "_" and the range's first and last day; for master data the
    // stem, "_" and `today` as "yyyyMMdd".
    static QString fileBaseName(CustomReportType type, const QDateTime &from, const QDateTime &to, QDate today);
    // Writes one report's CSV rows (header first). Range reports use [from, to) or [from, to] as
    // each one's source does.
    static QCoro::Task<> writeCsv(ReportsRepository &reports, CustomReportType type, QDateTime from, QDateTime to,
                                  CsvWriter &csv);
    // One ticked report: its CSV; two or more: "custom_reports_" + stamp + ".zip" holding them in
    // member order. Throws "No reports selected" when nothing is ticked.
    static QCoro::Task<CustomExportResult> writeToTempFiles(ReportsRepository &reports,
                                                            QList<CustomReportType> selected, QDateTime from,
                                                            QDateTime to, QString folder, QDate today);
};
