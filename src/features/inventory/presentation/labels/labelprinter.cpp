/*
 * Plumbing for label runs. One part splits items into those a barcode type can print and a
 * sentence about the rest, and afterRun joins a run's failure with that sentence. Another prints
 * one item's labels as a task whose failures come back as text. LabelRunPrinter reads printer,
 * status and platform once, in its constructor, and passes them to each print call.
 */
#include "features/inventory/presentation/labels/labelprinter.h"

#include <QStringList>

#include <algorithm>
#include <exception>

#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/labelcodes.h"

// The status is taken from the notifier's state now; later changes do not reach this object.
LabelRunPrinter::LabelRunPrinter(const LabelPrintDeps &deps)
    : m_printer(deps.printer()), m_status(m_printer->status()->state()), m_platform(deps.platform())
{
}

namespace {
// Names past this many for one reason are counted, not listed: a whole catalogue of letter codes
// would not fit the line that says so.
constexpr qsizetype kNamedAtMost = 10;
} // namespace

LabelRunItems labelRunItems(const QList<Item> &items, LabelBarcodeType type)
{
    LabelRunItems run;
    // Only EAN-13 filters; any other type prints every item and leaves leftOut empty.
    if (type != LabelBarcodeType::ean13) {
        run.printable = items;
        return run;
    }
    // Reasons in the order their first item came, each with its items in list order.
    struct LeftOut
    {
        QString reason;
        QStringList names;
        qsizetype more = 0;
    };
    QList<LeftOut> leftOut;
    for (const Item &item : items) {
        const std::optional<QString> reason = LabelCodes::eanReason(LabelCodes::barcodeValue(item.name, item.code));
        if (!reason) {
            run.printable.append(item);
            continue;
        }
        auto group =
            std::find_if(leftOut.begin(), leftOut.end(), [&](const LeftOut &g) { return g.reason == *reason; });
        if (group == leftOut.end())
            group = leftOut.insert(leftOut.end(), LeftOut{*reason, {}, 0});
        // 13 items with one reason give ten names, then ", and 3 more".
        if (group->names.size() < kNamedAtMost)
            group->names.append(LabelCodes::itemText(item.name, item.code));
        else
            ++group->more;
    }
    if (leftOut.isEmpty())
        return run;
    QStringList parts;
    for (const LeftOut &group : std::as_const(leftOut))
        parts.append(group.reason + u": " + group.names.join(u", ") +
                     (group.more > 0 ? u", and " + QString::number(group.more) + u" more" : QString()));
    // e.g. "Left out, " then each reason with its names, groups joined by "; ".
    run.leftOut = u"Left out, " + parts.join(u"; ");
    return run;
}

std::optional<QString> LabelRunItems::afterRun(const std::optional<QString> &failure) const
{
    // Both present: the failure, a newline, then the left-out sentence; otherwise whichever
    // exists, or none.
    if (failure && leftOut)
        return *failure + u"\n" + *leftOut;
    return failure ? failure : leftOut;
}

namespace {
QCoro::Task<> printInto(QCoro::Task<LabelPrintOutcome> printing, LabelPrintOutcome &outcome)
{
    // Writes the outcome through a reference; print keeps the answer alive by awaiting this task.
    outcome = co_await std::move(printing);
}
} // namespace

QCoro::Task<std::optional<QString>> labelJobFailure(QCoro::Task<> job)
{
    std::optional<QString> failure;
    try {
        co_await std::move(job);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_return failure;
}

QCoro::Task<LabelRunAnswer> LabelRunPrinter::print(Item item, LabelSize size, LabelBarcodeType type, QString currency,
                                                   int copies) const
{
    LabelRunAnswer answer;
    auto printing = LabelPrintService::printLabels(item.name, item.price, item.code, size, type, currency, copies,
                                                   m_status, m_printer, m_platform);
    // Wrapped so labelJobFailure can catch a throw from the service; on a throw the outcome keeps
    // its default and failure holds the text.
    auto job = printInto(std::move(printing), answer.outcome);
    answer.failure = co_await labelJobFailure(std::move(job));
    co_return answer;
}
