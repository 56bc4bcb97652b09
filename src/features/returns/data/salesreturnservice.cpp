/*
 * Reads and writes sales returns. `hasReturnForBill` checks for an existing return of a bill.
 * `submitReturn` first totals the refund and its tax outside the database, then in one transaction
 * re-checks the bill, inserts the return head, and for each line inserts the item row and adds the
 * returned quantity back to that item's stock.
 */
#include "features/returns/data/salesreturnservice.h"

#include <stdexcept>
#include <utility>

#include "core/database/appdatabase.h"
#include "features/reports/domain/gstcsvexport.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Any row found means the bill already has a return; the query stops at the first one.
bool billHasReturn(Connection &c, qint64 billId)
{
    Statement q = c.query(u"SELECT 1 FROM sales_returns WHERE original_bill_id = ? LIMIT 1"_s, billId);
    return q.executeStep();
}
} // namespace

QCoro::Task<bool> SalesReturnService::hasReturnForBill(AppDatabase &db, qint64 billId)
{
    auto job = [billId](Connection &c) { return billHasReturn(c, billId); };
    co_return co_await db.run(std::move(job));
}

QCoro::Task<qint64> SalesReturnService::submitReturn(AppDatabase &db, QList<SalesReturnLineInput> lines, qint64 billId,
                                                     QString refundMode)
{
    // Rejected before any database work, so an empty return never opens a transaction.
    if (lines.isEmpty())
        throw std::invalid_argument("At least one return line is required");
    double refundTotal = 0.0;
    QList<std::pair<double, double>> taxLines;
    for (const SalesReturnLineInput &line : lines) {
        refundTotal += line.lineTotal;
        taxLines.append({line.lineTotal, line.taxPercent});
    }
    // The tax is computed from each line's tax-inclusive total paired with its rate.
    const double refundTax = GstCsvExport::sumTaxFromLines(taxLines);

    // Everything used inside is copied in, so the job does not depend on this coroutine's locals.
    auto job = [lines, billId, refundMode, refundTotal, refundTax](Connection &c) {
        // Checked inside the transaction, so two submits of one bill never both put stock back.
        if (billHasReturn(c, billId))
            throw std::runtime_error("A return is already recorded for this bill.");
        SalesReturnsCompanion head;
        head.originalBillId = billId;
        head.refundTotal = refundTotal;
        head.refundTax = refundTax;
        head.paymentMode = refundMode;
        head.notes = ColumnValue<QString>::null();
        const qint64 returnId = c.salesReturns().insert(head);
        for (const SalesReturnLineInput &line : lines) {
            SalesReturnItemsCompanion row;
            row.returnId = returnId;
            row.itemId = line.itemId;
            row.itemName = line.itemName;
            row.quantity = line.quantity;
            row.lineTotal = line.lineTotal;
            row.hsnCode = ColumnValue<QString>(line.hsnCode);
            row.taxPercent = line.taxPercent;
            c.salesReturnItems().insert(row);
            // Stock is read and then written back within the same transaction. Returning 2 of an
            // item with stock 5 leaves 7.
            const Item item = c.items().select().where(Where::byId(line.itemId)).getSingle();
            ItemsCompanion stock;
            stock.stockQty = item.stockQty + line.quantity;
            c.items().update(stock, Where::byId(line.itemId));
        }
        return returnId;
    };
    // If any step throws, the transaction's job fails and the exception reaches the caller of
    // `submitReturn`.
    co_return co_await db.transaction(std::move(job));
}
