/*
 * Carries out each print road's operations. The USB road fetches the printer service from Live at
 * every call, so it talks to whichever service is in place at that moment; the Bluetooth LE road
 * works with one stored device through the central and the Bluetooth printer. Receipt calls return
 * whether anything was sent, and errors the underlying services raise are not caught here, so they
 * reach the caller. Each coroutine copies the members it needs into locals before it first
 * suspends.
 */
#include "features/printing/domain/printertransport.h"

#include <algorithm>

#include "core/platform/blecentral.h"
#include "core/state/currency.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"

QCoro::Task<bool> UsbTransport::isUp()
{
    // Always up, because the queue is not checked here, so a caller that tests isUp before sending
    // never skips a USB job.
    co_return true;
}

QCoro::Task<> UsbTransport::send(QByteArray bytes)
{
    const std::shared_ptr<PrinterService> service = m_service();
    // keepsQueue sends through printRawEscPos and dropsQueue through printRawBytes; the two calls
    // are what tie the setting to what a failed send does to the queue.
    if (m_failedSend == FailedSend::keepsQueue)
        co_await service->printRawEscPos(bytes);
    else
        co_await service->printRawBytes(bytes);
}

QCoro::Task<bool> UsbTransport::printReceipt(Bill bill, QList<BillItem> lines, ShopProfile profile,
                                             QHash<qint64, QString> categoryNameByItemId, ReceiptFormatSettings format,
                                             QStringList footer)
{
    // A failed job drops the queue; reopen it now rather than failing until the next probe.
    const std::shared_ptr<PrinterStatusNotifier> status = m_status();
    // Runs before the service is fetched, so the receipt goes to the queue as reopened.
    co_await status->ensureUsbSessionActive();
    const std::shared_ptr<PrinterService> service = m_service();
    // The service takes its arguments in a different order from this method's: bill, categories,
    // format, lines, footer, profile.
    co_await service->printReceipt(std::move(bill), std::move(categoryNameByItemId), std::move(format),
                                   std::move(lines), std::move(footer), std::move(profile));
    // True whenever the service call returns, so the USB road never reports false.
    co_return true;
}

QCoro::Task<> UsbTransport::printTestPage()
{
    const std::shared_ptr<PrinterService> service = m_service();
    co_await service->printDemoReceipt();
}

QCoro::Task<bool> BluetoothTransport::isUp()
{
    const std::shared_ptr<BleCentral> central = m_central;
    // Dereferences the optional device without a check, so callers must see hasPrinter true first;
    // the other Bluetooth methods do the same.
    const BleDevice device = *m_device;
    const bool connected = co_await central->isConnected(device);
    co_return connected;
}

QCoro::Task<> BluetoothTransport::send(QByteArray bytes)
{
    const std::shared_ptr<BluetoothPrinter> printer = m_printer;
    const BleDevice device = *m_device;
    co_await printer->sendRawBytes(device, bytes);
}

QCoro::Task<bool> BluetoothTransport::printReceipt(Bill bill, QList<BillItem> lines, ShopProfile profile,
                                                   QHash<qint64, QString> categoryNameByItemId,
                                                   ReceiptFormatSettings format, QStringList footer)
{
    const std::shared_ptr<BleCentral> central = m_central;
    const BleDevice device = *m_device;
    const QList<BleDevice> connected = co_await central->connectedDevices();
    // Matches on remoteId alone, so a device record that differs in other fields still counts as
    // connected.
    if (std::none_of(connected.begin(), connected.end(),
                     [&](const BleDevice &d) { return d.remoteId == device.remoteId; }))
        co_return false;
    // Read at print time, so a change of currency takes effect on the next receipt.
    const std::optional<QString> currencySymbol = m_currency()->state();
    const std::shared_ptr<BluetoothPrinter> printer = m_printer;
    co_await printer->printBill(device, std::move(bill), std::move(lines), std::move(profile),
                                std::move(categoryNameByItemId), currencySymbol, std::move(format), std::move(footer));
    co_return true;
}

QCoro::Task<> BluetoothTransport::printTestPage()
{
    const TestPageBytes testPage = m_testPage;
    const QByteArray bytes = co_await testPage();
    const std::shared_ptr<BluetoothPrinter> printer = m_printer;
    const BleDevice device = *m_device;
    co_await printer->sendData(device, bytes);
}
