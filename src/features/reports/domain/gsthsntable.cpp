/*
 * Defines the column layout shared by the GST/HSN CSV and spreadsheet: the fixed header list, how
 * a row's code is shown, and CSV rendering of rows in that column order.
 */
#include "features/reports/domain/gsthsntable.h"

#include "features/reports/data/reportrows.h"
#include "features/reports/domain/csvwriter.h"

namespace GstHsnTable {

const QStringList &headers()
{
    // Built once as a function-local static, so the returned reference stays valid for the
    // program's life.
    static const QStringList h{QStringLiteral("HSN_SAC"),
                               QStringLiteral("Tax_Rate_Pct"),
                               QStringLiteral("Quantity"),
                               QStringLiteral("Taxable_Value"),
                               QStringLiteral("Tax_Amount_Calculated"),
                               QStringLiteral("Line_Total_Inclusive")};
    return h;
}

QString codeText(const HsnSummaryRow &row)
{
    // Only the exact text "Unassigned" is renamed; every other code, empty included, passes
    // unchanged.
    return row.hsnCode == QLatin1String("Unassigned") ? QStringLiteral("UNASSIGNED") : row.hsnCode;
}

void writeCsv(const QList<HsnSummaryRow> &rows, CsvWriter &csv)
{
    for (const QString &h : headers())
        csv.text(h);
    csv.endRow();
    for (const HsnSummaryRow &row : rows) {
        // Cell order must match headers(); the tax rate uses money formatting and quantity integer
        // formatting.
        csv.text(codeText(row)).money(row.taxPercent).integer(row.totalQuantity).money(row.totalTaxableValue);
        csv.money(row.totalTaxAmount).money(row.finalTotal).endRow();
    }
}

} // namespace GstHsnTable
