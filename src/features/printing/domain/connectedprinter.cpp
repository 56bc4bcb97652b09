/*
 * Sends saved bills, kitchen tickets, cash-drawer kicks, labels and test pages to a transport
 * chosen from the printer status: USB through the printer service, or Bluetooth LE through the
 * central and BluetoothPrinter. The providers build one ConnectedPrinter from live handles and
 * share it with the receipt and ticket front-ends. Each job builds a transport with transportFor
 * and checks that it has a printer; raw sends also check isUp before writing. Refusals are raised
 * as PrintError, and profile and preference loads are awaited before any formatting.
 */
#include "features/printing/domain/connectedprinter.h"

#include "core/database/appdatabase.h"
#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/printing/data/receiptcatalogue.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/printerror.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receipt.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The printer service's test page, the service kept while it builds the page.
QCoro::Task<QByteArray> demoReceiptBytes(std::shared_ptr<PrinterService> service)
{
    const QByteArray bytes = co_await service->getDemoReceiptBytes();
    co_return bytes;
}
} // namespace

const Provider<ConnectedPrinter> connectedPrinterProvider(u"connectedPrinterProvider"_s, [](ProviderContainer &c) {
    const Live<PrinterService> usbService(c, printerServiceProvider);
    // The producer captures the handle, not the service, so the printer service is resolved only
    // when a test page is asked for.
    ConnectedPrinterDeps deps{.status = Live(c, printerStatusProvider),
                              .usbService = usbService,
                              .testPageBytes = [usbService] { return demoReceiptBytes(usbService()); },
                              .db = Live(c, appDatabaseProvider),
                              .profiles = Live(c, shopProfileProvider),
                              .currency = Live(c, currencyProvider),
                              .connectedDevice = c.read(connectedDeviceProvider),
                              .central = c.read(bleCentralProvider),
                              .bluetooth = c.read(bluetoothPrinterProvider),
                              .prefs = c.read(preferencesProvider)};
    return std::make_shared<ConnectedPrinter>(std::move(deps));
});
const Provider<ReceiptPrinter>
    receiptPrinterProvider(u"receiptPrinterProvider"_s, [](ProviderContainer &c) -> std::shared_ptr<ReceiptPrinter> {
        return std::make_shared<PrintingReceiptPrinter>(c.read(connectedPrinterProvider));
    });
const Provider<KotPrinter>
    kotPrinterProvider(u"kotPrinterProvider"_s, [](ProviderContainer &c) -> std::shared_ptr<KotPrinter> {
        return std::make_shared<KotPrintService>(c.read(connectedPrinterProvider));
    });

// Category names are looked up only for category-wise receipts; otherwise the map stays empty.
QCoro::Task<ReceiptPrintPrep> prepareReceiptPrint(AppDatabase &db, ShopProfile profile, QList<BillItem> lines)
{
    ReceiptPrintPrep prep;
    prep.format = ReceiptFormatSettings::fromProfile(profile);
    if (prep.format.printCategoryWise)
        prep.categoryNameByItemId = co_await categoryNamesForBillItems(db, lines);
    co_return prep;
}

std::unique_ptr<PrinterTransport> ConnectedPrinter::transportFor(const PrinterStatus &status, bool managersDevice,
                                                                 UsbTransport::FailedSend failedSend) const
{
    switch (status.type) {
    case PrinterConnectionType::usb:
        return usbTransport(failedSend);
    // The status's own device wins; the manager's connected device fills in only when the caller
    // allows it. A transport built without a device reports no printer.
    case PrinterConnectionType::bluetooth: {
        std::optional<BleDevice> device = status.device;
        if (!device && managersDevice)
            device = m_deps.connectedDevice->state();
        return std::make_unique<BluetoothTransport>(m_deps.central, m_deps.bluetooth, m_deps.currency,
                                                    m_deps.testPageBytes, std::move(device));
    }
    case PrinterConnectionType::none:
        break;
    }
    // A status of none yields no transport, which callers raise as unsupported or report as false.
    return nullptr;
}

std::unique_ptr<PrinterTransport> ConnectedPrinter::usbTransport(UsbTransport::FailedSend failedSend) const
{
    // An unset handle, or one that now yields no service, means no USB transport.
    if (!m_deps.usbService || !m_deps.usbService())
        return nullptr;
    return std::make_unique<UsbTransport>(m_deps.usbService, m_deps.status, failedSend);
}

std::unique_ptr<PrinterTransport> ConnectedPrinter::labelTransport(const PrinterStatus &status) const
{
    // Labels need a status marked connected and a device of its own; the manager's device is never
    // borrowed here.
    if (!status.isConnected)
        return nullptr;
    std::unique_ptr<PrinterTransport> transport = transportFor(status, false);
    return transport && transport->hasPrinter() ? std::move(transport) : nullptr;
}

// Raw bytes for tickets and the drawer, over the transport of the status as it is now: the link's
// state decides, without reconnecting.
QCoro::Task<> ConnectedPrinter::sendRaw(QByteArray bytes, bool ticket)
{
    // Read once: a status change during the awaits below does not switch the transport.
    const PrinterStatus now = m_deps.status()->state();
    // A kitchen ticket that fails keeps its USB queue.
    const std::unique_ptr<PrinterTransport> transport =
        transportFor(now, true, ticket ? UsbTransport::FailedSend::keepsQueue : UsbTransport::FailedSend::dropsQueue);
    if (!transport)
        throw PrintError(ticket ? u"Unsupported printer connection for KOT."_s : u"Unsupported printer connection."_s);
    // Only a Bluetooth LE transport can lack its printer: no device known.
    if (!transport->hasPrinter())
        throw PrintError(u"Bluetooth printer not available."_s);
    // A link that is down is reported, not reconnected.
    const bool up = co_await transport->isUp();
    if (!up)
        throw PrintError(u"Printer is offline. Reconnect in Settings."_s);
    co_await transport->send(bytes);
}

QCoro::Task<> ConnectedPrinter::printSavedBill(Bill bill, QList<BillItem> lines, SavedBillPrintTexts texts,
                                               OfflinePrinter offline)
{
    const std::shared_ptr<PrinterStatusNotifier> status = m_deps.status();
    // The type is fixed here; with no printer configured the bill is skipped without error.
    const PrinterConnectionType type = status->state().type;
    if (type == PrinterConnectionType::none)
        co_return;
    const std::shared_ptr<ShopProfileNotifier> profiles = m_deps.profiles();
    co_await profiles->whenLoaded();
    const ShopProfile profile = profiles->state();
    const std::shared_ptr<AppDatabase> db = m_deps.db();
    const ReceiptPrintPrep prep = co_await prepareReceiptPrint(*db, profile, lines);
    const QStringList footer = resolveReceiptFooterLines(profile);
    // The road is the one connected when the print began; its device is read now, as a reconnect
    // during start-up may only just have found it.
    PrinterStatus now = status->state();
    // Only the type comes from the start; the device and the other fields are the current ones.
    now.type = type;
    const std::unique_ptr<PrinterTransport> transport = transportFor(now, texts.useConnectedDevice);
    if (!transport)
        throw PrintError(u"Unsupported printer connection."_s);
    if (!transport->hasPrinter())
        throw PrintError(texts.noDevice);
    const bool printed = co_await transport->printReceipt(std::move(bill), std::move(lines), profile,
                                                          prep.categoryNameByItemId, prep.format, footer);
    // False means the printer could not be reached; with OfflinePrinter::disconnect the status is
    // disconnected before raising, otherwise it is left as it is.
    if (!printed) {
        if (offline == OfflinePrinter::disconnect)
            co_await status->disconnect();
        throw PrintError(u"Printer is offline. Please reconnect your Bluetooth printer."_s);
    }
}

QCoro::Task<> ConnectedPrinter::printTicket(QList<TicketLine> lines, std::optional<QString> tableName,
                                            std::function<QDateTime()> clock)
{
    // An empty ticket returns before the connection check, so it never raises.
    if (lines.isEmpty())
        co_return;
    if (!m_deps.status()->state().isConnected)
        throw PrintError(u"No printer connected. Connect a printer in Settings."_s);
    const std::shared_ptr<ShopProfileNotifier> profiles = m_deps.profiles();
    co_await profiles->whenLoaded();
    const std::shared_ptr<Preferences> prefs = m_deps.prefs;
    co_await prefs->ensureLoaded();
    // Cut and paper width come from the loaded preferences, the header from the profile; clock is
    // called once for the ticket time.
    const QByteArray bytes = formatKot(autoCutFromPrefs(*prefs), lines, paperWidthMmFromPrefs(*prefs),
                                       profiles->state(), tableName, clock());
    co_await sendRaw(bytes, true);
}

QCoro::Task<> ConnectedPrinter::kickCashDrawer()
{
    co_await sendRaw(EscPos::cashDrawerKickBytes(), false);
}

bool ConnectedPrinter::takesLabels(const PrinterStatus &status) const
{
    // Uses the same rule as sendLabels, so true means sendLabels will find a transport.
    return labelTransport(status) != nullptr;
}

QCoro::Task<> ConnectedPrinter::sendLabels(PrinterStatus status, QByteArray bytes)
{
    const std::unique_ptr<PrinterTransport> transport = labelTransport(status);
    if (!transport)
        throw PrintError(u"No printer connected"_s);
    // No link check: a dropped link fails in the transfer itself.
    co_await transport->send(bytes);
}

QCoro::Task<bool> ConnectedPrinter::printTestPage(PrinterStatus status)
{
    // Unlike sendRaw, this neither borrows the manager's device nor checks the link; errors from
    // printing the page pass to the caller.
    const std::unique_ptr<PrinterTransport> transport = transportFor(status, false);
    if (!transport || !transport->hasPrinter())
        co_return false;
    co_await transport->printTestPage();
    co_return true;
}

QCoro::Task<> PrintingReceiptPrinter::printBill(Bill bill, QList<BillItem> lines, OfflinePrinter offline)
{
    const std::shared_ptr<ConnectedPrinter> printer = m_printer;
    // The job owns copies of the printer and the bill data; the texts' true lets the manager's
    // connected device stand in when the status has none.
    auto job = [printer, bill, lines, offline]() -> QCoro::Task<> {
        const SavedBillPrintTexts texts{u"Bluetooth printer not available. Reconnect in Settings."_s, true};
        co_await printer->printSavedBill(bill, lines, texts, offline);
    };
    const std::shared_ptr<PrinterStatusNotifier> status = printer->status();
    co_await status->trackPrintJob(job);
}

KotPrintService::KotPrintService(std::shared_ptr<ConnectedPrinter> printer, std::function<QDateTime()> clock)
    : m_printer(std::move(printer)), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

QCoro::Task<> KotPrintService::printCart(QList<TicketLine> lines, std::optional<QString> tableName)
{
    // The local copy keeps the printer alive across the await.
    const std::shared_ptr<ConnectedPrinter> printer = m_printer;
    co_await printer->printTicket(std::move(lines), std::move(tableName), m_clock);
}
