/*
 * Sends byte buffers to a Bluetooth LE printer through a BleCentral. On the print path,
 * sendBytesToDevice calls resolveWritableCharacteristic to pick and cache the target
 * characteristic, then resolveChunkSize to turn the link MTU into a chunk size, then transferBytes
 * to write the chunks. Those writes go one by one with response, or in batches without. printBill
 * connects if needed and builds the receipt before taking that path, prewarmForPrint fills the
 * cache ahead of time, and sendData ignores the cache. m_cache is the only state kept between
 * calls, and it holds one device at a time.
 */
#include "features/printing/domain/bluetoothprinter.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <chrono>
#include <vector>

#include "core/logging/applog.h"
#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/printerror.h"
#include "features/printing/domain/receiptbytes.h"

using namespace Qt::Literals::StringLiterals;

// The printer gets the container's BLE central and preference store.
const Provider<BluetoothPrinter> bluetoothPrinterProvider(u"bluetoothPrinterProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BluetoothPrinter>(c.read(bleCentralProvider), c.read(preferencesProvider));
});

BluetoothPrinter::BluetoothPrinter(std::shared_ptr<BleCentral> central, std::shared_ptr<Preferences> prefs,
                                   QObject *parent)
    : QObject(parent), m_central(std::move(central)), m_prefs(std::move(prefs))
{
}

namespace {

// Waits for every started write; the first failure is kept for the caller.
QCoro::Task<> drainWrites(std::vector<QCoro::Task<>> &inFlight, std::exception_ptr &failure)
{
    // Tasks are awaited in start order, and a failing one does not stop the others from being
    // awaited; failures after the first are dropped.
    for (auto &t : inFlight) {
        try {
            co_await std::move(t);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Emptied so the caller can start a fresh batch in the same vector.
    inFlight.clear();
}

} // namespace

void BluetoothPrinter::clearCache()
{
    m_cache.reset();
}

QCoro::Task<BluetoothPrinter::Cached> BluetoothPrinter::resolveWritableCharacteristic(BleDevice device)
{
    // A hit needs the same remoteId; any other device falls through to discovery and replaces the
    // cache.
    if (m_cache && m_cache->deviceId == device.remoteId)
        // A copy: the task would move the cached characteristic out, and the next print look again.
        co_return Cached(*m_cache);
    const QList<BleService> services = co_await m_central->discoverServices(device);
    std::optional<Cached> chosen;
    std::optional<Cached> fallback;
    // The first characteristic with either write property wins, takes its writeWithoutResponse
    // flag and ends both loops. A characteristic with neither property whose lowercased uuid
    // contains one of the two fragments becomes the fallback, always marked without response; a
    // later match overwrites an earlier one.
    for (const BleService &s : services) {
        for (const BleCharacteristic &c : s.characteristics) {
            if (c.write || c.writeWithoutResponse) {
                chosen = Cached{device.remoteId, s.uuid, c.uuid, c.writeWithoutResponse};
                break;
            }
            const QString uuid = c.uuid.toLower();
            if (uuid.contains(u"2af1"_s) || uuid.contains(u"bef8d6c9"_s))
                fallback = Cached{device.remoteId, s.uuid, c.uuid, true};
        }
        if (chosen)
            break;
    }
    if (!chosen)
        chosen = fallback;
    // Nothing is cached on failure, so the next print discovers again.
    if (!chosen)
        throw PrintError(u"No writable characteristic found on BLE device"_s);
    m_cache = chosen;
    co_return std::move(*chosen);
}

QCoro::Task<int> BluetoothPrinter::resolveChunkSize(BleDevice device)
{
    // Stops the waits below once the printer is destroyed; the MTU read so far is then used.
    QPointer<BluetoothPrinter> self(this);
    int mtu = co_await m_central->mtu(device);
    // An MTU of 23 or less is treated as not yet negotiated, so mtuChanged is awaited until
    // mtuWaitMs runs out.
    if (mtu <= 23 && self) {
        const QDeadlineTimer deadline(mtuWaitMs);
        while (!deadline.hasExpired() && self) {
            // Kept at least 1 ms so the wait always gets a positive timeout.
            const auto remaining = std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime()));
            const auto changed = co_await qCoro(m_central.get(), &BleCentral::mtuChanged, remaining);
            if (!changed)
                break;
            const auto &[remoteId, reported] = *changed;
            // Reports for other devices, or still at 23 or less, are skipped and the wait goes on.
            if (remoteId == device.remoteId && reported > 23) {
                mtu = reported;
                break;
            }
        }
        // Read once more in case the change came without a signal; if it is still low, 185 is
        // used, so 23 throughout gives chunks of 182.
        if (mtu <= 23) {
            mtu = co_await m_central->mtu(device);
            if (mtu <= 23) {
                mtu = 185;
                AppLog::d(LogTag::printing, u"Using Darwin fallback MTU 185"_s);
            }
        }
    }
    // Three bytes are taken off for the ATT write header. MTU 247 gives 244; MTU 517 gives 514,
    // clamped to 509; MTU 23 only gets here once the printer is gone, giving 20.
    const int size = std::clamp(mtu - 3, 20, 509);
    AppLog::d(LogTag::printing, u"BLE MTU %1 → chunk size %2 bytes"_s.arg(mtu).arg(size));
    co_return size;
}

QCoro::Task<> BluetoothPrinter::transferBytes(BleDevice device, QString service, QString characteristic,
                                              QByteArray bytes, int chunkSize, bool withoutResponse)
{
    // Each chunk is awaited before the next, so a failure stops the transfer at that chunk.
    if (!withoutResponse) {
        for (qsizetype offset = 0; offset < bytes.size(); offset += chunkSize)
            co_await m_central->write(device, service, characteristic, bytes.mid(offset, chunkSize), false);
        co_return;
    }
    std::vector<QCoro::Task<>> inFlight;
    std::exception_ptr failure;
    // failure is set only by a drain, so after a failed batch no new chunk starts. For example,
    // 1000 bytes at 182 per chunk makes 6 chunks, drained as 4 and then 2.
    for (qsizetype offset = 0; offset < bytes.size() && !failure; offset += chunkSize) {
        inFlight.push_back(m_central->write(device, service, characteristic, bytes.mid(offset, chunkSize), true));
        if (inFlight.size() == kMaxInFlight)
            co_await drainWrites(inFlight, failure);
    }
    // Drains the last partial batch, and raises the first failure only after every started write
    // has finished.
    co_await drainWrites(inFlight, failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> BluetoothPrinter::sendBytesToDevice(BleDevice device, QByteArray bytes)
{
    const Cached target = co_await resolveWritableCharacteristic(device);
    const int size = co_await resolveChunkSize(device);
    // Ceiling division: 1000 bytes at 182 gives 6 chunks; an empty buffer gives 0 and nothing is
    // written.
    const qsizetype chunks = (bytes.size() + size - 1) / size;
    AppLog::d(LogTag::printing,
              u"Sending %1 bytes in %2 chunks of %3 bytes..."_s.arg(bytes.size()).arg(chunks).arg(size));
    co_await transferBytes(device, target.service, target.characteristic, bytes, size, target.withoutResponse);
    AppLog::d(LogTag::printing, u"Transfer complete — %1 chunks sent"_s.arg(chunks));
}

QCoro::Task<> BluetoothPrinter::sendRawBytes(BleDevice device, QByteArray bytes)
{
    co_await sendBytesToDevice(device, bytes);
}

QCoro::Task<> BluetoothPrinter::prewarmForPrint(BleDevice device)
{
    try {
        AppLog::d(LogTag::printing, u"Prewarming: discovering services..."_s);
        // Dropped first, so prewarming always rediscovers, even for the device already cached.
        m_cache.reset();
        const Cached c = co_await resolveWritableCharacteristic(device);
        AppLog::d(LogTag::printing, u"Prewarm done — cached char "_s + c.characteristic);
    } catch (const PrintError &) {
        AppLog::d(LogTag::printing, u"Prewarm: no writable characteristic found"_s);
    } catch (const std::exception &e) {
        AppLog::d(LogTag::printing, u"Prewarm error (ignored): "_s + AppLog::describe(e));
    }
}

QCoro::Task<> BluetoothPrinter::printBill(BleDevice device, Bill bill, QList<BillItem> items, ShopProfile profile,
                                          QHash<qint64, QString> categoryNameByItemId,
                                          std::optional<QString> currencySymbol, ReceiptFormatSettings format,
                                          QStringList footerLines)
{
    try {
        AppLog::d(LogTag::printing, u"Starting Bluetooth print..."_s);
        // Connects only when the device is missing from the central's connected list, passing
        // 10000 as the timeout; a failed connect goes to the handler below.
        const QList<BleDevice> connected = co_await m_central->connectedDevices();
        const bool isConnected = std::any_of(connected.begin(), connected.end(),
                                             [&](const BleDevice &d) { return d.remoteId == device.remoteId; });
        if (!isConnected) {
            AppLog::d(LogTag::printing, u"Device not in connectedDevices, attempting to connect..."_s);
            co_await m_central->connect(device, 10000);
        }
        // Built only once the link is up, from the preference store and the moved-in bill data.
        const QByteArray bytes = co_await buildReceiptBytes(
            *m_prefs, std::move(bill), std::move(items), std::move(profile), std::move(categoryNameByItemId),
            std::move(currencySymbol), std::move(format), std::move(footerLines));
        AppLog::d(LogTag::printing, u"Formatted %1 bytes for printing"_s.arg(bytes.size()));
        co_await sendBytesToDevice(device, bytes);
        AppLog::d(LogTag::printing, u"Bill printed successfully"_s);
    } catch (const std::exception &e) {
        AppLog::e(LogTag::printing, u"Error printing bill"_s, AppLog::describe(e));
        throw;
    }
}

QCoro::Task<> BluetoothPrinter::sendData(BleDevice device, QByteArray bytes)
{
    try {
        // Discovery runs each time: this path neither reads nor fills m_cache.
        const QList<BleService> services = co_await m_central->discoverServices(device);
        std::optional<std::pair<QString, QString>> target;
        for (const BleService &s : services) {
            for (const BleCharacteristic &c : s.characteristics)
                if (c.write) {
                    target.emplace(s.uuid, c.uuid);
                    break;
                }
            if (target)
                break;
        }
        if (!target)
            throw PrintError(u"No writable characteristic found"_s);
        // One GATT write cannot carry a raster test page: the buffer goes in link-sized chunks.
        const int size = co_await resolveChunkSize(device);
        co_await transferBytes(device, target->first, target->second, bytes, size, false);
        AppLog::d(LogTag::printing, u"Data sent successfully"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error sending data"_s, AppLog::describe(e));
        throw;
    }
}
