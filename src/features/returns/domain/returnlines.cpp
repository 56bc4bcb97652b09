/*
 * Turns the cashier's per-line quantity texts into refund lines. Each kept line refunds its
 * proportional share of the line total. When the bill total is below the sum of line totals, the
 * share is scaled by that ratio. The first invalid line clears everything and sets the error.
 */
#include "features/returns/domain/returnlines.h"

using namespace Qt::Literals::StringLiterals;

ReturnLines buildReturnLines(const Bill &bill, const QList<BillItem> &billLines, const QStringList &quantityTexts)
{
    double linesSum = 0.0;
    for (const BillItem &line : billLines)
        linesSum += line.total;
    // `linesSum > 0` guards the later division. A bill totalling 900 over lines summing to 1000
    // counts as discounted.
    const bool discounted = linesSum > 0 && bill.totalAmount < linesSum;

    ReturnLines out;
    for (qsizetype i = 0; i < billLines.size(); ++i) {
        const BillItem &line = billLines[i];
        bool ok = false;
        // A missing text, an empty one, a non-number or anything not above zero means the line is
        // skipped.
        const qint64 quantity = i < quantityTexts.size() ? quantityTexts[i].trimmed().toLongLong(&ok) : 0;
        if (!ok || quantity <= 0)
            continue;
        if (quantity > line.quantity) {
            out.error = u"Return qty for "_s + line.itemName + u" exceeds sold qty"_s;
            out.lines.clear();
            return out;
        }
        if (!line.itemId) {
            out.error = u"Cannot return \""_s + line.itemName + u"\" (no item linked)"_s;
            out.lines.clear();
            return out;
        }
        // A line of 3 sold for 300, returning 1, refunds 100; on the discounted bill above that
        // becomes 100 × 900 / 1000 = 90.
        double refund = line.total * (double(quantity) / double(line.quantity));
        if (discounted)
            refund = refund * bill.totalAmount / linesSum;
        out.lines.append(
            SalesReturnLineInput{*line.itemId, line.itemName, quantity, refund, line.hsnCode, line.taxPercent});
    }
    return out;
}
