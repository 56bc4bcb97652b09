#include "features/reports/domain/gstcsvexport.h"

double GstCsvExport::sumTaxFromLines(const QList<std::pair<double, double>> &lines)
{
    double tax = 0.0;
    for (const auto &[lineTotal, taxPercent] : lines) {
        if (taxPercent > 0)
            tax += lineTotal - lineTotal / (1 + taxPercent / 100);
    }
    return tax;
}
