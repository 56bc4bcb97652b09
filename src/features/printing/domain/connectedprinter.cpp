#include "features/printing/domain/connectedprinter.h"

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/printing/data/receiptcatalogue.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/printerror.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receipt.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ConnectedPrinter> connectedPrinterProvider(u"connectedPrinterProvider"_s, [](ProviderContainer &c) {
    ConnectedPrinterDeps deps{.status = Live(c, printerStatusProvider),
                              .usbService = Live(c, printerServiceProvider),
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

namespace {

QCoro::Task<bool> isLinkUp(BleCentral &central, const BleDevice &device)
{
    const QList<BleDevice> connected = co_await central.connectedDevices();
    co_return std::any_of(connected.begin(), connected.end(),
                          [&](const BleDevice &d) { return d.remoteId == device.remoteId; });
}

} // namespace

QCoro::Task<ReceiptPrintPrep> prepareReceiptPrint(AppDatabase &db, ShopProfile profile, QList<BillItem> lines)
{
    ReceiptPrintPrep prep;
    prep.format = ReceiptFormatSettings::fromProfile(profile);
    if (prep.format.printCategoryWise)
        prep.categoryNameByItemId = co_await categoryNamesForBillItems(db, lines);
    co_return prep;
}

// The device of the status, else (when allowed) the manager's connected one.
std::optional<BleDevice> ConnectedPrinter::statusDevice(bool useConnectedDevice) const
{
    const PrinterStatus status = m_deps.status()->state();
    if (status.device)
        return status.device;
    if (useConnectedDevice)
        return m_deps.connectedDevice->state();
    return std::nullopt;
}

// Raw bytes over the transport of the status, for tickets and the drawer: the link's first
// state decides, without reconnecting.
QCoro::Task<> ConnectedPrinter::sendRaw(QByteArray bytes, bool ticket)
{
    const PrinterStatus status = m_deps.status()->state();
    if (status.type == PrinterConnectionType::usb) {
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        if (ticket)
            co_await service->printRawEscPos(bytes);
        else
            co_await service->printRawBytes(bytes);
        co_return;
    }
    if (status.type == PrinterConnectionType::bluetooth) {
        const auto device = statusDevice(true);
        if (!device)
            throw PrintError(u"Bluetooth printer not available."_s);
        const std::shared_ptr<BleCentral> central = m_deps.central;
        const bool connected = co_await central->isConnected(*device);
        if (!connected)
            throw PrintError(u"Printer is offline. Reconnect in Settings."_s);
        const std::shared_ptr<BluetoothPrinter> bluetooth = m_deps.bluetooth;
        co_await bluetooth->sendRawBytes(*device, bytes);
        co_return;
    }
    throw PrintError(ticket ? u"Unsupported printer connection for KOT."_s : u"Unsupported printer connection."_s);
}

QCoro::Task<> ConnectedPrinter::printSavedBill(Bill bill, QList<BillItem> lines, SavedBillPrintTexts texts,
                                               OfflinePrinter offline)
{
    const std::shared_ptr<PrinterStatusNotifier> status = m_deps.status();
    const PrinterConnectionType type = status->state().type;
    if (type == PrinterConnectionType::none)
        co_return;
    const std::shared_ptr<ShopProfileNotifier> profiles = m_deps.profiles();
    co_await profiles->whenLoaded();
    const ShopProfile profile = profiles->state();
    const std::shared_ptr<AppDatabase> db = m_deps.db();
    const ReceiptPrintPrep prep = co_await prepareReceiptPrint(*db, profile, lines);
    const QStringList footer = resolveReceiptFooterLines(profile);
    if (type == PrinterConnectionType::usb) {
        // A failed job drops the queue; reopen it now rather than failing until the next probe.
        co_await status->ensureUsbSessionActive();
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        co_await service->printReceipt(std::move(bill), prep.categoryNameByItemId, prep.format, std::move(lines),
                                       footer, profile);
        co_return;
    }
    const auto device = statusDevice(texts.useConnectedDevice);
    if (!device)
        throw PrintError(texts.noDevice);
    const std::shared_ptr<BleCentral> central = m_deps.central;
    const bool up = co_await isLinkUp(*central, *device);
    if (!up) {
        if (offline == OfflinePrinter::disconnect)
            co_await status->disconnect();
        throw PrintError(u"Printer is offline. Please reconnect your Bluetooth printer."_s);
    }
    const std::optional<QString> currencySymbol = m_deps.currency()->state();
    const std::shared_ptr<BluetoothPrinter> bluetooth = m_deps.bluetooth;
    co_await bluetooth->printBill(*device, std::move(bill), std::move(lines), profile, prep.categoryNameByItemId,
                                  currencySymbol, prep.format, footer);
}

QCoro::Task<> ConnectedPrinter::printTicket(QList<KotLine> lines, std::optional<QString> tableName,
                                            std::function<QDateTime()> clock)
{
    if (lines.isEmpty())
        co_return;
    if (!m_deps.status()->state().isConnected)
        throw PrintError(u"No printer connected. Connect a printer in Settings."_s);
    const std::shared_ptr<ShopProfileNotifier> profiles = m_deps.profiles();
    co_await profiles->whenLoaded();
    const std::shared_ptr<Preferences> prefs = m_deps.prefs;
    co_await prefs->ensureLoaded();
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
    if (!status.isConnected)
        return false;
    if (status.type == PrinterConnectionType::usb)
        return m_deps.usbService && m_deps.usbService() != nullptr;
    return status.type == PrinterConnectionType::bluetooth && status.device;
}

QCoro::Task<> ConnectedPrinter::sendLabels(PrinterStatus status, QByteArray bytes)
{
    if (!takesLabels(status))
        throw PrintError(u"No printer connected"_s);
    if (status.type == PrinterConnectionType::usb) {
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        co_await service->printRawBytes(bytes);
        co_return;
    }
    // No link check: a dropped link fails in the transfer itself.
    const std::shared_ptr<BluetoothPrinter> bluetooth = m_deps.bluetooth;
    co_await bluetooth->sendRawBytes(*status.device, bytes);
}

QCoro::Task<bool> ConnectedPrinter::printTestPage(PrinterStatus status)
{
    const bool usb = status.type == PrinterConnectionType::usb;
    const bool ble = status.type == PrinterConnectionType::bluetooth && status.device.has_value();
    if (!usb && !ble)
        co_return false;
    const std::shared_ptr<PrinterService> service = m_deps.usbService();
    if (usb) {
        co_await service->printDemoReceipt();
        co_return true;
    }
    const QByteArray bytes = co_await service->getDemoReceiptBytes();
    const std::shared_ptr<BluetoothPrinter> bluetooth = m_deps.bluetooth;
    co_await bluetooth->sendData(*status.device, bytes);
    co_return true;
}

QCoro::Task<> PrintingReceiptPrinter::printBill(Bill bill, QList<BillItem> lines, OfflinePrinter offline)
{
    const std::shared_ptr<ConnectedPrinter> printer = m_printer;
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
    QList<KotLine> ticket;
    for (const TicketLine &line : lines)
        ticket.append(KotLine{line.itemName, int(line.quantity)});
    co_await printTicket(std::move(ticket), std::move(tableName));
}

QCoro::Task<> KotPrintService::printTicket(QList<KotLine> lines, std::optional<QString> tableName)
{
    const std::shared_ptr<ConnectedPrinter> printer = m_printer;
    co_await printer->printTicket(std::move(lines), std::move(tableName), m_clock);
}
