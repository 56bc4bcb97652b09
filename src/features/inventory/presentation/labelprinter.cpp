/*
 * Holds one printer set-up for a run and prints one item's labels per call. The constructor reads
 * the printer status once and fetches the printer handles from the dependencies. Each print call
 * passes the item, the options and those stored handles to the label print service.
 */
#include "features/inventory/presentation/labelprinter.h"

#include "core/platform/printingplatform.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/printerservice.h"

LabelRunPrinter::LabelRunPrinter(const LabelPrintDeps &deps) : m_status(deps.printerStatus()->state())
{
    // Only a USB connection fetches the USB printer. The Bluetooth printer and the platform are
    // fetched whatever the connection type.
    if (m_status.type == PrinterConnectionType::usb)
        m_usb = deps.usbPrinter();
    m_bluetooth = deps.bluetoothPrinter();
    m_platform = deps.platform();
}

QCoro::Task<LabelPrintOutcome> LabelRunPrinter::print(Item item, LabelSize size, LabelBarcodeType type,
                                                      QString currency, int copies) const
{
    auto job = LabelPrintService::printLabels(item.name, item.price, item.code, size, type, currency, copies, m_status,
                                              m_usb, m_bluetooth, m_platform);
    const LabelPrintOutcome outcome = co_await std::move(job);
    co_return outcome;
}
