/*
 * Implements the printer facade over the CUPS transport. The provider builds one service from the
 * platform transport and preferences, with no clock, so the current time is used, and with the
 * container as its world. Connecting resolves a name through CUPS, opens that queue, records it in
 * m_connectedQueue and saves it under usb_printer_name. Each print entry point refuses to run
 * without a recorded queue. printReceipt, printRawBytes and printDemoReceipt clear that queue when
 * a send throws and then rethrow; printRawEscPos passes the failure on and keeps the queue.
 */
#include "features/printing/domain/printerservice.h"

#include <QDateTime>

#include <stdexcept>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerror.h"
#include "features/printing/domain/receiptbytes.h"

using namespace Qt::Literals::StringLiterals;

// The empty std::function makes the constructor fall back to the current time. Passing the
// container as world lets a connect that resumes after the container is destroyed stop before it
// writes preferences.
const Provider<PrinterService> printerServiceProvider(u"printerServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PrinterService>(c.read(platformPrinterServiceProvider), c.read(preferencesProvider),
                                            std::function<QDateTime()>(), &c);
});

// m_hasWorld is needed because a QPointer that never held an object and one whose object was
// destroyed both read as null. Without the flag, a service built with no world would always count
// as gone.
PrinterService::PrinterService(std::shared_ptr<PlatformPrinterService> platform, std::shared_ptr<Preferences> prefs,
                               std::function<QDateTime()> clock, QObject *world)
    : m_platform(std::move(platform)), m_prefs(std::move(prefs)),
      m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }), m_world(world),
      m_hasWorld(world != nullptr)
{
}

bool PrinterService::worldGone() const
{
    return m_hasWorld && !m_world;
}

QCoro::Task<bool> PrinterService::connectUsbPrinter(QString name)
{
    try {
        const std::optional<UsbPrinterInfo> info = co_await m_platform->resolveUsbPrinter(name);
        // The CUPS tools may answer after the app (or a test's world) has shut down.
        if (worldGone())
            co_return false;
        // A queue CUPS does not list takes no job: no connection to it.
        if (!info)
            throw PrintError(u"CUPS lists no printer queue for \""_s + name + u'"');
        // The queue is opened and recorded before preferences are touched. A later failure in this
        // block returns false but does not undo the opened queue.
        m_platform->connectUsb(*info);
        m_connectedQueue = info->name;
        // Loading preferences is another await, so the world can disappear during it. That is why
        // the check is repeated before the write.
        co_await m_prefs->ensureLoaded();
        if (worldGone())
            co_return false;
        // A false return from the write becomes a PrintError. The catch below logs it, and the
        // method answers false.
        const bool written = co_await m_prefs->setString(u"usb_printer_name"_s, info->name);
        if (!written)
            throw PrintError(u"could not save usb_printer_name"_s);
        co_return true;
    } catch (const std::exception &e) {
        // Every failure, including the PrintError for an unlisted queue, is logged and becomes
        // false. Callers never see the exception.
        AppLog::w(LogTag::printing, u"Error connecting to USB printer"_s, AppLog::describe(e));
        co_return false;
    }
}

QCoro::Task<> PrinterService::disconnectUsbPrinter()
{
    // The queue is cleared before the platform is told. From this point on, each print call fails
    // its connection check.
    m_connectedQueue.reset();
    m_platform->disconnectUsb();
    co_return;
}

QCoro::Task<QStringList> PrinterService::getUsbPrinters()
{
    try {
        // A discovery error gives an empty list, so callers cannot tell an error apart from having
        // no printers.
        const auto printers = co_await m_platform->discoverUsbPrinters();
        AppLog::d(LogTag::printing, u"Found %1 CUPS printers"_s.arg(printers.size()));
        QStringList names;
        for (const auto &p : printers)
            names << p.displayName;
        co_return names;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error getting CUPS printers"_s, AppLog::describe(e));
        co_return QStringList();
    }
}

QCoro::Task<> PrinterService::printReceipt(Bill bill, QHash<qint64, QString> categoryNameByItemId,
                                           ReceiptFormatSettings format, QList<BillItem> items, QStringList footerLines,
                                           ShopProfile profile)
{
    // This check throws before any bytes are built.
    if (!m_connectedQueue)
        throw PrintError(u"No printer connected"_s);
    QByteArray bytes;
    // Building and sending are in separate try blocks. A build failure is logged and rethrown but
    // leaves the connection in place. Only a failed send drops the queue.
    try {
        bytes = co_await buildReceiptBytes(*m_prefs, std::move(bill), std::move(items), std::move(profile),
                                           std::move(categoryNameByItemId), std::nullopt, std::move(format),
                                           std::move(footerLines));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error printing receipt"_s, AppLog::describe(e));
        throw;
    }
    try {
        co_await m_platform->printRawBytes(bytes);
        AppLog::d(LogTag::printing, u"Receipt sent to printer"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"printReceipt failed — auto-disconnecting USB printer"_s, AppLog::describe(e));
        m_connectedQueue.reset();
        AppLog::w(LogTag::printing, u"Error printing receipt"_s, AppLog::describe(e));
        throw;
    }
}

QCoro::Task<> PrinterService::printRawBytes(QByteArray bytes)
{
    if (!m_connectedQueue)
        throw PrintError(u"No USB printer connected"_s);
    try {
        co_await m_platform->printRawBytes(bytes);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"printRawBytes failed — auto-disconnecting USB printer"_s, AppLog::describe(e));
        m_connectedQueue.reset();
        throw;
    }
}

QCoro::Task<> PrinterService::printRawEscPos(QByteArray bytes)
{
    if (!m_connectedQueue)
        throw PrintError(u"No USB printer connected"_s);
    co_await m_platform->printRawBytes(bytes);
}

// The time comes from m_clock, so an injected clock gives fixed demo dates. No connection is
// needed to get the bytes.
QCoro::Task<QByteArray> PrinterService::getDemoReceiptBytes()
{
    const QByteArray bytes = co_await buildDemoReceiptBytes(*m_prefs, m_clock());
    co_return bytes;
}

QCoro::Task<> PrinterService::printDemoReceipt()
{
    if (!m_connectedQueue)
        throw PrintError(u"No printer connected"_s);
    // Building and sending share one try block here. Unlike printReceipt, a failure while building
    // the demo bytes also drops the queue.
    try {
        const QByteArray bytes = co_await getDemoReceiptBytes();
        co_await m_platform->printRawBytes(bytes);
        AppLog::d(LogTag::printing, u"Demo receipt sent to printer"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"printDemoReceipt failed — auto-disconnecting"_s, AppLog::describe(e));
        m_connectedQueue.reset();
        throw;
    }
}
