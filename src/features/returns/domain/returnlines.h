#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/database/records.h"
#include "features/returns/data/salesreturnservice.h"

// The lines of a return as the cashier entered them, or the message of the first line that stops
// the return.
struct ReturnLines
{
    QList<SalesReturnLineInput> lines;
    QString error;
};

// Reads one quantity text per bill line, in bill order. A line left at 0 is skipped unchecked; a
// quantity above the sold one, or a line without a catalogue item, stops everything. Each line
// refunds its share of the line total; when the bill's total is below the sum of its line totals
// (a bill-level discount), that share is scaled by the bill's total over that sum.
ReturnLines buildReturnLines(const Bill &bill, const QList<BillItem> &billLines, const QStringList &quantityTexts);
