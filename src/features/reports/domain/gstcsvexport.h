#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

class ReportsRepository;

// The GST/HSN summary as CSV, and the tax contained in tax-inclusive amounts.
class GstCsvExport
{
public:
    // The header row, then one row per HSN code of the range [from, to), highest total first;
    // figures with two decimals. Nothing is caught.
    static QCoro::Task<QString> buildCsv(ReportsRepository &reports, QDateTime from, QDateTime to);
    // Tax contained in each (line total including tax, tax percent) pair, summed without rounding;
    // a rate of 0 or below adds nothing.
    static double sumTaxFromLines(const QList<std::pair<double, double>> &lines);
};
