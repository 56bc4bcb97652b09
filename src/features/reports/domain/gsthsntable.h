#pragma once

#include <QString>
#include <QList>
#include <QStringList>

class CsvWriter;
struct HsnSummaryRow;

// The six columns that the GST/HSN CSV and spreadsheet share.
namespace GstHsnTable {
const QStringList &headers();
// The code as the files write it: the group of lines without a code is "UNASSIGNED".
QString codeText(const HsnSummaryRow &row);
// The header row, then one row per code in the given order, figures with two decimals.
void writeCsv(const QList<HsnSummaryRow> &rows, CsvWriter &csv);
} // namespace GstHsnTable
