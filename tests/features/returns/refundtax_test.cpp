/*
 * Checks that sumTaxFromLines takes from each (tax-inclusive total, tax percent) pair the tax it
 * holds, such as 18 in 118 at 18%, and that a negative percent adds nothing: 5 + 0 + 18 = 23.
 */
#include <gtest/gtest.h>

#include "features/reports/domain/gstcsvexport.h"

TEST(RefundTax, TaxContainedInInclusiveLineTotals)
{
    struct Case
    {
        QList<std::pair<double, double>> lines;
        double tax;
    };
    const std::vector<Case> cases = {
        {{}, 0.0},
        {{{118.0, 18.0}}, 18.0},
        {{{100.0, 0.0}}, 0.0},
        {{{105.0, 5.0}, {50.0, -5.0}, {118.0, 18.0}}, 23.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(GstCsvExport::sumTaxFromLines(c.lines), c.tax, 1e-9);
}
