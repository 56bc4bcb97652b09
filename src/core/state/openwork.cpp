#include "core/state/openwork.h"

using namespace Qt::Literals::StringLiterals;

const Provider<OpenWorkSource> openWorkSourceProvider(u"openWorkSourceProvider"_s, [](ProviderContainer &) {
    return std::make_shared<OpenWorkSource>();
});

namespace OpenWorkText {

QString billSummary(qsizetype lines, const QString &total)
{
    return QString::number(lines) + (lines == 1 ? u" item, "_s : u" items, "_s) + total;
}

QString heldBills(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" held bill"_s : u" held bills"_s);
}

QString subject(const OpenWork &work, bool withLines)
{
    QString bill;
    if (work.billLines > 0)
        bill = u"The open bill ("_s + (withLines ? billSummary(work.billLines, work.billTotal) : work.billTotal) + u')';
    if (work.heldBills == 0)
        return bill;
    if (bill.isEmpty())
        return heldBills(work.heldBills);
    return bill + u" and "_s + heldBills(work.heldBills);
}

} // namespace OpenWorkText
