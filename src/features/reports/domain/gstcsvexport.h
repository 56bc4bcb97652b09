#pragma once

#include <QList>

#include <utility>

// The GST/HSN summary as CSV, and the tax contained in tax-inclusive amounts.
class GstCsvExport
{
public:
    // Tax contained in each (line total including tax, tax percent) pair, summed without rounding;
    // a rate of 0 or below adds nothing.
    static double sumTaxFromLines(const QList<std::pair<double, double>> &lines);
};
