/*
 * Builds the shared wording of questions about unsaved work, and a default source: the provider
 * hands out an OpenWorkSource whose read reports nothing and whose drop does nothing until the
 * application replaces them.
 */
#include "core/state/openwork.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

const Provider<OpenWorkSource> openWorkSourceProvider(u"openWorkSourceProvider"_s, [](ProviderContainer &) {
    return std::make_shared<OpenWorkSource>();
});

namespace OpenWorkText {

QString billSummary(qsizetype lines, const QString &total)
{
    // Only exactly 1 takes the singular; 0 reads "0 items".
    return QString::number(lines) + (lines == 1 ? u" item, "_s : u" items, "_s) + total;
}

QString heldBills(qsizetype count)
{
    return QString::number(count) + (count == 1 ? u" held bill"_s : u" held bills"_s);
}

QString subject(const OpenWork &work, bool withLines)
{
    QStringList parts;
    if (work.billLines > 0)
        parts << u"The open bill ("_s + (withLines ? billSummary(work.billLines, work.billTotal) : work.billTotal) +
                     u')';
    if (work.heldBills > 0)
        parts << heldBills(work.heldBills);
    if (work.shopProfileEdits)
        parts << u"the unsaved changes to the shop profile"_s;
    if (parts.isEmpty())
        return {};
    // The last part is kept aside and the rest are joined by commas: parts A, B and C give "A, B
    // and C", two give "A and B", and one stays alone.
    QString listed = parts.takeLast();
    if (!parts.isEmpty())
        listed = parts.join(u", "_s) + u" and "_s + listed;
    // A sentence starts with a capital, whichever part comes first.
    listed[0] = listed[0].toUpper();
    return listed;
}

} // namespace OpenWorkText
