#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/database/records.h"
#include "core/platform/bledevice.h"
#include "core/providers/live.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"
#include "features/printing/domain/kotprinting.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printertransport.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receiptprinter.h"

class AppDatabase;
class BleCentral;
class BluetoothPrinter;
class CurrencyNotifier;
class Preferences;
class PrinterService;
class PrinterStatusNotifier;
class ShopProfileNotifier;
struct ShopProfile;

struct ReceiptPrintPrep
{
    QHash<qint64, QString> categoryNameByItemId;
    ReceiptFormatSettings format;
};

// The receipt options of the profile with, for category-wise receipts, each item's category.
QCoro::Task<ReceiptPrintPrep> prepareReceiptPrint(AppDatabase &db, ShopProfile profile, QList<BillItem> lines);

// How a print of a saved bill reports a Bluetooth printer without a device.
struct SavedBillPrintTexts
{
    QString noDevice;
    // Quick pay falls back to the manager's connected device; a reprint uses the status's only.
    bool useConnectedDevice = false;
};

// What printing to the connected printer works with. The holders and services behind a function
// are taken when a print needs them: each may be put in place anew while the printer is kept (a
// restore replaces the database), and the stored holders start loading (and saving their
// defaults) only once a print asks for them.
struct ConnectedPrinterDeps
{
    Live<PrinterStatusNotifier> status;
    Live<PrinterService> usbService;
    // The test page a Bluetooth LE printer prints, as the printer service builds it for USB.
    TestPageBytes testPageBytes;
    Live<AppDatabase> db;
    Live<ShopProfileNotifier> profiles;
    Live<CurrencyNotifier> currency;
    std::shared_ptr<StateNotifier<std::optional<BleDevice>>> connectedDevice;
    std::shared_ptr<BleCentral> central;
    std::shared_ptr<BluetoothPrinter> bluetooth;
    std::shared_ptr<Preferences> prefs;
};

// Sends to the printer the status holder has connected, over its transport: a saved bill's
// receipt, kitchen tickets, the cash-drawer pulse, labels and the test page. Each job takes its
// transport (printertransport.h) from the connection type here, once: the screens show the type,
// never branch on it to send.
class ConnectedPrinter
{
public:
    explicit ConnectedPrinter(ConnectedPrinterDeps deps) : m_deps(std::move(deps)) {}

    std::shared_ptr<PrinterStatusNotifier> status() const { return m_deps.status(); }
    // Prints a saved bill (inside the caller's job tracking): USB through the printer service,
    // Bluetooth LE after checking the link (a dropped link fails with the offline sentence, after
    // `offline` is done with the printer); no printer prints nothing.
    QCoro::Task<> printSavedBill(Bill bill, QList<BillItem> lines, SavedBillPrintTexts texts, OfflinePrinter offline);
    // A kitchen ticket as ESC/POS text, stamped with the clock's time. Fails with a sentence when
    // no printer is connected.
    QCoro::Task<> printTicket(QList<TicketLine> lines, std::optional<QString> tableName,
                              std::function<QDateTime()> clock);
    // The cash-drawer pulse. Fails with a sentence.
    QCoro::Task<> kickCashDrawer();
    // Whether `status` names a connected printer that takes labels as a raster stream: USB with
    // the printer service in place, or Bluetooth LE with its device.
    bool takesLabels(const PrinterStatus &status) const;
    // The labels' raster stream to the printer `status` names (the status a run of labels started
    // with, so the run keeps its printer): USB through the printer service, Bluetooth LE straight
    // to the status's device. A status `takesLabels` refuses fails with a sentence.
    QCoro::Task<> sendLabels(PrinterStatus status, QByteArray bytes);
    // The test page on the printer `status` names (as shown when the test was asked for): USB
    // through the printer service, Bluetooth LE to the status's device. Answers false, sending
    // nothing, when the status names neither.
    QCoro::Task<bool> printTestPage(PrinterStatus status);

private:
    // The transport to the printer `status` names, the one place the connection type picks it; none
    // when it names no connection, or USB without the printer service. Its Bluetooth LE device is
    // the status's, else, with `managersDevice`, the one the Bluetooth manager has connected; a
    // failed USB send does to the queue what `failedSend` says.
    std::unique_ptr<PrinterTransport>
    transportFor(const PrinterStatus &status, bool managersDevice,
                 UsbTransport::FailedSend failedSend = UsbTransport::FailedSend::dropsQueue) const;
    // The USB printer through the printer service, none without the service.
    std::unique_ptr<PrinterTransport> usbTransport(UsbTransport::FailedSend failedSend) const;
    // The transport a run of labels goes over, when `status` names a printer that takes them.
    std::unique_ptr<PrinterTransport> labelTransport(const PrinterStatus &status) const;
    QCoro::Task<> sendRaw(QByteArray bytes, bool ticket);

    ConnectedPrinterDeps m_deps;
};

extern const Provider<ConnectedPrinter> connectedPrinterProvider;

// The receipt of a sale on the connected printer, shown in the printer bar while it prints.
class PrintingReceiptPrinter : public ReceiptPrinter
{
public:
    explicit PrintingReceiptPrinter(std::shared_ptr<ConnectedPrinter> printer) : m_printer(std::move(printer)) {}
    QCoro::Task<> printBill(Bill bill, QList<BillItem> lines, OfflinePrinter offline) override;

private:
    std::shared_ptr<ConnectedPrinter> m_printer;
};

// Kitchen order tickets: always ESC/POS text, over the connected printer's transport.
class KotPrintService : public KotPrinter
{
public:
    explicit KotPrintService(std::shared_ptr<ConnectedPrinter> printer, std::function<QDateTime()> clock = {});
    QCoro::Task<> printCart(QList<TicketLine> lines, std::optional<QString> tableName) override;

private:
    std::shared_ptr<ConnectedPrinter> m_printer;
    std::function<QDateTime()> m_clock;
};
