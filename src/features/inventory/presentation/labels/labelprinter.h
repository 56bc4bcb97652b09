#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/database/records.h"
#include "features/inventory/presentation/inventorydeps.h"
#include "features/printing/domain/labelprintservice.h"
#include "features/printing/domain/printerstatus.h"

// What a label dialog says when the user cancelled the system print dialog.
inline const QString kLabelPrintCancelled = QStringLiteral("Nothing printed: the print dialog was cancelled.");

// How one item's labels ended: handed to the printer, cancelled in the print dialog, or failed with
// the sentence to show.
struct LabelRunAnswer
{
    LabelPrintOutcome outcome = LabelPrintOutcome::sent;
    std::optional<QString> failure;
};

// The items a run of labels of one type prints, and the sentence naming those it leaves out (none
// when it leaves none out): an item whose code is no EAN-13 code gets no EAN-13 label.
struct LabelRunItems
{
    QList<Item> printable;
    std::optional<QString> leftOut;

    // What is said after the run: its failure, then the items it left out.
    std::optional<QString> afterRun(const std::optional<QString> &failure) const;
};
LabelRunItems labelRunItems(const QList<Item> &items, LabelBarcodeType type);

// The sentence a label job failed with ("unknown error" for a failure that has none), or none when
// it went through.
QCoro::Task<std::optional<QString>> labelJobFailure(QCoro::Task<> job);

// The printer a run of labels goes to, as the printer status names it when the run starts: a
// run that is under way keeps its printer even if the shop connects another meanwhile.
class LabelRunPrinter
{
public:
    explicit LabelRunPrinter(const LabelPrintDeps &deps);

    // Prints `copies` labels of the item; a failure is answered with its sentence, never thrown.
    QCoro::Task<LabelRunAnswer> print(Item item, LabelSize size, LabelBarcodeType type, QString currency,
                                      int copies) const;

private:
    std::shared_ptr<ConnectedPrinter> m_printer;
    PrinterStatus m_status;
    std::shared_ptr<PrintingPlatform> m_platform;
};
