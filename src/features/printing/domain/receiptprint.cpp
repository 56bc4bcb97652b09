/*
 * Routes receipts, kitchen tickets and cash-drawer pulses to whatever transport the printer status
 * names. USB goes through the printer service; Bluetooth LE goes through the central and the
 * Bluetooth printer, only after its link is checked. printSavedBill loads the shop profile,
 * fetches the receipt options and item categories, and resolves the footer before it sends
 * anything, and PrintingReceiptPrinter runs it inside the status's print-job tracking.
 * KotPrintService maps cart lines to ticket lines and formats ESC/POS text stamped with its
 * clock's time, and the drawer pulse shares the same raw-bytes route as tickets.
 */
#include "features/printing/domain/receiptprint.h"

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

using namespace Qt::Literals::StringLiterals;

// Registers the printing receipt printer, built on the container it is read from.
const Provider<ReceiptPrinter> receiptPrinterProvider(u"receiptPrinterProvider"_s,
                                                      [](ProviderContainer &c) -> std::shared_ptr<ReceiptPrinter> {
                                                          return std::make_shared<PrintingReceiptPrinter>(c);
                                                      });
const Provider<KotPrinter> kotPrinterProvider(u"kotPrinterProvider"_s,
                                              [](ProviderContainer &c) -> std::shared_ptr<KotPrinter> {
                                                  return std::make_shared<KotPrintService>(c);
                                              });

namespace {

// Matches on remoteId against the central's list of connected devices, rather than asking about
// the device object itself.
QCoro::Task<bool> isLinkUp(BleCentral &central, const BleDevice &device)
{
    const QList<BleDevice> connected = co_await central.connectedDevices();
    co_return std::any_of(connected.begin(), connected.end(),
                          [&](const BleDevice &d) { return d.remoteId == device.remoteId; });
}

// The device of the status, else (when allowed) the manager's connected one.
std::optional<BleDevice> statusDevice(ProviderContainer &c, bool useConnectedDevice)
{
    const PrinterStatus status = c.read(printerStatusProvider)->state();
    // A device on the status always wins, even when the connected-device fallback is allowed.
    if (status.device)
        return status.device;
    if (useConnectedDevice)
        return c.read(connectedDeviceProvider)->state();
    return std::nullopt;
}

// Raw bytes over the transport of the status, for tickets and the drawer: the link's first
// state decides, without reconnecting.
QCoro::Task<> sendRawOverStatus(ProviderContainer &c, QByteArray bytes, bool ticket)
{
    const PrinterStatus status = c.read(printerStatusProvider)->state();
    if (status.type == PrinterConnectionType::usb) {
        auto service = c.read(printerServiceProvider);
        // Tickets go through the ESC/POS call; the drawer pulse goes through the plain raw-bytes
        // call.
        if (ticket)
            co_await service->printRawEscPos(bytes);
        else
            co_await service->printRawBytes(bytes);
        co_return;
    }
    if (status.type == PrinterConnectionType::bluetooth) {
        // Raw sends always allow the manager's connected device as a fallback when the status has
        // none.
        const auto device = statusDevice(c, true);
        if (!device)
            throw PrintError(u"Bluetooth printer not available."_s);
        auto central = c.read(bleCentralProvider);
        const bool connected = co_await central->isConnected(*device);
        // The link is only checked, never reopened; a down link fails at once with the offline
        // sentence.
        if (!connected)
            throw PrintError(u"Printer is offline. Reconnect in Settings."_s);
        co_await c.read(bluetoothPrinterProvider)->sendRawBytes(*device, bytes);
        co_return;
    }
    // Reached for no printer and for any other connection type; the wording says whether a ticket
    // or the drawer failed.
    throw PrintError(ticket ? u"Unsupported printer connection for KOT."_s : u"Unsupported printer connection."_s);
}

} // namespace

QCoro::Task<ReceiptPrintPrep> prepareReceiptPrint(AppDatabase &db, ShopProfile profile, QList<BillItem> lines)
{
    ReceiptPrintPrep prep;
    prep.format = ReceiptFormatSettings::fromProfile(profile);
    // The database is only asked for categories on category-wise receipts; otherwise the map stays
    // empty.
    if (prep.format.printCategoryWise)
        prep.categoryNameByItemId = co_await categoryNamesForBillItems(db, lines);
    co_return prep;
}

QStringList resolveReceiptFooterLines(const ShopProfile &profile)
{
    const QString first = profile.receiptFooterLine1.trimmed();
    const QString second = profile.receiptFooterLine2.trimmed();
    // Each line falls back on its own: a profile with only a blank first line and "Visit again" as
    // the second gives {"Thank you for visiting!", "Visit again"}.
    return {first.isEmpty() ? u"Thank you for visiting!"_s : first, second.isEmpty() ? u"Please come again"_s : second};
}

QCoro::Task<> printSavedBill(ProviderContainer &c, Bill bill, QList<BillItem> lines, SavedBillPrintTexts texts)
{
    auto status = c.read(printerStatusProvider);
    const PrinterConnectionType type = status->state().type;
    // With no printer set up the print quietly does nothing, with no error.
    if (type == PrinterConnectionType::none)
        co_return;
    auto profiles = c.read(shopProfileProvider);
    // The receipt options and the footer both come from the profile, so it must have finished
    // loading first.
    co_await profiles->whenLoaded();
    const ShopProfile profile = profiles->state();
    auto db = c.read(appDatabaseProvider);
    const ReceiptPrintPrep prep = co_await prepareReceiptPrint(*db, profile, lines);
    const QStringList footer = resolveReceiptFooterLines(profile);
    if (type == PrinterConnectionType::usb) {
        // A failed job drops the queue; reopen it now rather than failing until the next probe.
        co_await status->ensureUsbSessionActive();
        co_await c.read(printerServiceProvider)
            ->printReceipt(std::move(bill), prep.categoryNameByItemId, prep.format, std::move(lines), footer, profile);
        co_return;
    }
    // Every type other than none and usb reaches here and takes the Bluetooth path.
    const auto device = statusDevice(c, texts.useConnectedDevice);
    if (!device)
        throw PrintError(texts.noDevice);
    const bool up = co_await isLinkUp(*c.read(bleCentralProvider), *device);
    if (!up) {
        // Disconnecting before the throw lets the printer bar show the printer as gone by the time
        // the error appears.
        if (texts.disconnectWhenOffline)
            co_await status->disconnect();
        throw PrintError(u"Printer is offline. Please reconnect your Bluetooth printer."_s);
    }
    // Only the Bluetooth path passes the currency state on; the USB call gets no currency from
    // here.
    auto currency = c.read(currencyProvider);
    co_await c.read(bluetoothPrinterProvider)
        ->printBill(*device, std::move(bill), std::move(lines), profile, prep.categoryNameByItemId, currency->state(),
                    prep.format, footer);
}

QCoro::Task<> PrintingReceiptPrinter::printBill(Bill bill, QList<BillItem> lines)
{
    // The normal print disconnects a Bluetooth printer it finds offline.
    co_await print(std::move(bill), std::move(lines), true);
}

QCoro::Task<> PrintingReceiptPrinter::printBillKeepingPrinter(Bill bill, QList<BillItem> lines)
{
    // Same print, but an offline Bluetooth printer is left connected.
    co_await print(std::move(bill), std::move(lines), false);
}

QCoro::Task<> PrintingReceiptPrinter::print(Bill bill, QList<BillItem> lines, bool disconnectWhenOffline)
{
    ProviderContainer &c = m_container;
    // The job holds the container by reference and the bill and lines by copy, so the container
    // must outlive the tracked job; it always allows the connected-device fallback.
    auto job = [&c, bill, lines, disconnectWhenOffline]() -> QCoro::Task<> {
        const SavedBillPrintTexts texts{u"Bluetooth printer not available. Reconnect in Settings."_s, true,
                                        disconnectWhenOffline};
        co_await printSavedBill(c, bill, lines, texts);
    };
    auto status = c.read(printerStatusProvider);
    co_await status->trackPrintJob(job);
}

// With no clock given, tickets are stamped with the current local time.
KotPrintService::KotPrintService(ProviderContainer &container, std::function<QDateTime()> clock)
    : m_container(container), m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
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
    // An empty ticket prints nothing and does not even check for a printer.
    if (lines.isEmpty())
        co_return;
    ProviderContainer &c = m_container;
    // The connection flag is checked before waiting on the profile and preferences, so a missing
    // printer fails fast.
    if (!c.read(printerStatusProvider)->state().isConnected)
        throw PrintError(u"No printer connected. Connect a printer in Settings."_s);
    auto profiles = c.read(shopProfileProvider);
    co_await profiles->whenLoaded();
    auto prefs = c.read(preferencesProvider);
    co_await prefs->ensureLoaded();
    const QByteArray bytes = formatKot(autoCutFromPrefs(*prefs), lines, paperWidthMmFromPrefs(*prefs),
                                       profiles->state(), tableName, m_clock());
    // Passing true picks the ESC/POS call on USB and the ticket wording if the connection type is
    // unsupported.
    co_await sendRawOverStatus(c, bytes, true);
}

QCoro::Task<> kickCashDrawer(ProviderContainer &container)
{
    // The drawer pulse is not a ticket, so USB sends it through the plain raw-bytes call.
    co_await sendRawOverStatus(container, EscPos::cashDrawerKickBytes(), false);
}
