#include "features/inventory/presentation/labels/labelprinter.h"

#include <exception>

#include "features/printing/domain/connectedprinter.h"

LabelRunPrinter::LabelRunPrinter(const LabelPrintDeps &deps)
    : m_printer(deps.printer()), m_status(m_printer->status()->state()), m_platform(deps.platform())
{
}

namespace {
QCoro::Task<> printInto(QCoro::Task<LabelPrintOutcome> printing, LabelPrintOutcome &outcome)
{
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
    auto job = printInto(std::move(printing), answer.outcome);
    answer.failure = co_await labelJobFailure(std::move(job));
    co_return answer;
}
