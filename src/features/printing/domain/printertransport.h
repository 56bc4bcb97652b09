#pragma once

#include <QByteArray>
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
#include "core/state/shopprofile.h"
#include "features/printing/domain/printsettings.h"

class BleCentral;
class BluetoothPrinter;
class CurrencyNotifier;
class PrinterService;
class PrinterStatusNotifier;

// Where the test page's ESC/POS bytes come from, in the stored print mode.
using TestPageBytes = std::function<QCoro::Task<QByteArray>()>;

// The road a print job takes to the connected printer: the CUPS queue of the USB printer service,
// or a Bluetooth LE device. ConnectedPrinter picks one for each job from the printer status; the
// job then reads the same over either.
class PrinterTransport
{
public:
    virtual ~PrinterTransport() = default;

    // Whether it knows the printer to send to: a Bluetooth LE road may have no device.
    virtual bool hasPrinter() const = 0;
    // Whether the link is up now, without reconnecting: the device's connection state. A USB queue
    // counts as up; the printer service refuses a job itself when it has none open.
    virtual QCoro::Task<bool> isUp() = 0;
    // A finished ESC/POS stream, as it is.
    virtual QCoro::Task<> send(QByteArray bytes) = 0;
    // A saved bill's receipt in the stored print mode, with each item's category for category-wise
    // receipts. False, sending nothing, when a Bluetooth LE printer is not among the devices the
    // system holds connected.
    virtual QCoro::Task<bool> printReceipt(Bill bill, QList<BillItem> lines, ShopProfile profile,
                                           QHash<qint64, QString> categoryNameByItemId, ReceiptFormatSettings format,
                                           QStringList footer) = 0;
    // The test page in the stored print mode.
    virtual QCoro::Task<> printTestPage() = 0;
};

// The connected USB printer, through the printer service. A receipt first reopens a queue that a
// failed job dropped.
class UsbTransport final : public PrinterTransport
{
public:
    // What a failed send does to the service's queue: it drops it, so that the status holder
    // reopens it, except under a kitchen ticket.
    enum class FailedSend { dropsQueue, keepsQueue };

    UsbTransport(Live<PrinterService> service, Live<PrinterStatusNotifier> status, FailedSend failedSend)
        : m_service(std::move(service)), m_status(std::move(status)), m_failedSend(failedSend)
    {
    }

    bool hasPrinter() const override { return true; }
    QCoro::Task<bool> isUp() override;
    QCoro::Task<> send(QByteArray bytes) override;
    QCoro::Task<bool> printReceipt(Bill bill, QList<BillItem> lines, ShopProfile profile,
                                   QHash<qint64, QString> categoryNameByItemId, ReceiptFormatSettings format,
                                   QStringList footer) override;
    QCoro::Task<> printTestPage() override;

private:
    Live<PrinterService> m_service;
    Live<PrinterStatusNotifier> m_status;
    FailedSend m_failedSend;
};

// A Bluetooth LE printer: raw streams chunked (`sendRawBytes`), the receipt through `printBill`
// with the shop's currency symbol as it is then, the test page's bytes from its source written
// whole (`sendData`).
class BluetoothTransport final : public PrinterTransport
{
public:
    BluetoothTransport(std::shared_ptr<BleCentral> central, std::shared_ptr<BluetoothPrinter> printer,
                       Live<CurrencyNotifier> currency, TestPageBytes testPage, std::optional<BleDevice> device)
        : m_central(std::move(central)), m_printer(std::move(printer)), m_currency(std::move(currency)),
          m_testPage(std::move(testPage)), m_device(std::move(device))
    {
    }

    bool hasPrinter() const override { return m_device.has_value(); }
    QCoro::Task<bool> isUp() override;
    QCoro::Task<> send(QByteArray bytes) override;
    QCoro::Task<bool> printReceipt(Bill bill, QList<BillItem> lines, ShopProfile profile,
                                   QHash<qint64, QString> categoryNameByItemId, ReceiptFormatSettings format,
                                   QStringList footer) override;
    QCoro::Task<> printTestPage() override;

private:
    std::shared_ptr<BleCentral> m_central;
    std::shared_ptr<BluetoothPrinter> m_printer;
    Live<CurrencyNotifier> m_currency;
    TestPageBytes m_testPage;
    std::optional<BleDevice> m_device;
};
