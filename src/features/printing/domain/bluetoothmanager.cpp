/*
 * Keeps the Bluetooth printer link: scans through BleCentral, connects to a chosen device,
 * remembers its id in preferences and reconnects after a drop. Every visible state goes out
 * through the notifiers in BluetoothManagerDeps, which the providers here create. Signal
 * connections to the central are kept in handles so each is replaced rather than stacked, and the
 * destructor cuts them all. Coroutines take an alive() token and check it after each suspension
 * before touching members again.
 */
#include "features/printing/domain/bluetoothmanager.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/pdfreceiptgenerator.h"

using namespace Qt::Literals::StringLiterals;

// Each notifier starts neutral: not scanning, no devices, disconnected, no device, adapter state
// unknown.
const Provider<BleFlagNotifier> isScanningProvider(u"isScanningProvider"_s, [](ProviderContainer &) {
    return std::make_shared<BleFlagNotifier>(false);
});
const Provider<ScannedDevicesNotifier> scannedDevicesProvider(u"scannedDevicesProvider"_s, [](ProviderContainer &) {
    return std::make_shared<ScannedDevicesNotifier>();
});
const Provider<BleConnectionStateNotifier>
    connectionStateProvider(u"connectionStateProvider"_s, [](ProviderContainer &) {
        return std::make_shared<BleConnectionStateNotifier>(BleConnectionState::disconnected);
    });
const Provider<ConnectedDeviceNotifier> connectedDeviceProvider(u"connectedDeviceProvider"_s, [](ProviderContainer &) {
    return std::make_shared<ConnectedDeviceNotifier>();
});
const Provider<BleAdapterStateNotifier> adapterStateProvider(u"adapterStateProvider"_s, [](ProviderContainer &) {
    return std::make_shared<BleAdapterStateNotifier>(BleAdapterState::unknown);
});
const Provider<BluetoothManager> bluetoothManagerProvider(u"bluetoothManagerProvider"_s, [](ProviderContainer &c) {
    BluetoothManagerDeps deps{.central = c.read(bleCentralProvider),
                              .prefs = c.read(preferencesProvider),
                              .printer = c.read(bluetoothPrinterProvider),
                              .isScanning = c.read(isScanningProvider),
                              .scannedDevices = c.read(scannedDevicesProvider),
                              .connectionState = c.read(connectionStateProvider),
                              .connectedDevice = c.read(connectedDeviceProvider),
                              .adapterState = c.read(adapterStateProvider)};
    return std::make_shared<BluetoothManager>(std::move(deps), &c);
});

namespace {
// Falls back to a fixed label when the platform reports no name.
QString displayName(const BleDevice &device)
{
    return device.platformName.isEmpty() ? u"Bluetooth Printer"_s : device.platformName;
}
} // namespace

BluetoothManager::BluetoothManager(BluetoothManagerDeps deps, QObject *world, BluetoothManagerTiming timing)
    : m_deps(std::move(deps)), m_world(world), m_timing(timing), m_central(m_deps.central)
{
}

BluetoothManager::~BluetoothManager()
{
    QObject::disconnect(m_scanSubscription);
    QObject::disconnect(m_scanErrorSubscription);
    QObject::disconnect(m_connectionSubscription);
    QObject::disconnect(m_adapterSubscription);
}

// Clears only the UI side; the central's scan is stopped by stopScan.
void BluetoothManager::endScreenScan()
{
    m_scanForUi = false;
    m_deps.isScanning->setState(false);
}

// Stops any earlier scan first so the subscriptions and UI flag start fresh; forUi decides whether
// results reach the scannedDevices notifier. A failure to start resets the UI flag and is
// rethrown.
QCoro::Task<> BluetoothManager::startScan(bool forUi)
{
    const Alive self = alive();
    co_await stopScan();
    if (!self)
        co_return;
    m_scanForUi = forUi;
    if (forUi)
        m_deps.isScanning->setState(true);
    try {
        co_await m_central->startScan(m_timing.scanTimeoutMs, m_timing.removeIfGoneMs);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error starting scan"_s, AppLog::describe(e));
        if (self)
            endScreenScan();
        throw;
    }
    if (!self)
        co_return;
    AppLog::d(LogTag::printing, u"Scan started successfully (forUi: %1)"_s.arg(forUi ? u"true"_s : u"false"_s));
    m_scanSubscription =
        connect(m_central.get(), &BleCentral::scanResults, this, [this](const QList<BleScanResult> &r) {
            AppLog::d(LogTag::printing, u"Scan results: %1 devices found"_s.arg(r.size()));
            // Dedupes one batch by remoteId, a later result replacing the earlier one in place: A,
            // B, A' becomes A', B.
            QList<BleScanResult> unique;
            for (const BleScanResult &result : r) {
                auto it = std::find_if(unique.begin(), unique.end(), [&](const BleScanResult &u) {
                    return u.device.remoteId == result.device.remoteId;
                });
                if (it == unique.end())
                    unique.append(result);
                else
                    *it = result;
            }
            // Kept even for a background scan, since autoReconnect reads it.
            m_lastScanResults = unique;
            if (m_scanForUi)
                m_deps.scannedDevices->setState(unique);
        });
    m_scanErrorSubscription = connect(m_central.get(), &BleCentral::scanError, this, [this](const QString &error) {
        AppLog::w(LogTag::printing, u"Scan stream error"_s, error);
        endScreenScan();
    });
    // Not cancelled by a later scan: it also stops a scan started again in the meantime.
    QTimer::singleShot(m_timing.scanTimeoutMs, this, [this] {
        // The returned task starts at once and is not awaited.
        stopScan();
        AppLog::d(LogTag::printing, u"Scan timed out"_s);
    });
}

// Resets the UI flag and drops both scan subscriptions before asking the central to stop; a
// std::exception from the central is only logged.
QCoro::Task<> BluetoothManager::stopScan()
{
    endScreenScan();
    QObject::disconnect(m_scanSubscription);
    QObject::disconnect(m_scanErrorSubscription);
    try {
        co_await m_central->stopScan();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error stopping scan"_s, AppLog::describe(e));
    }
}

// Clears the user-disconnect mark so drops of the new link schedule reconnects again, and ends any
// current link without setting that mark.
QCoro::Task<> BluetoothManager::connectToDevice(BleDevice device)
{
    const Alive self = alive();
    AppLog::d(LogTag::printing, u"Attempting to connect to "_s + displayName(device) + u"..."_s);
    m_userDisconnected = false;
    co_await disconnectDevice(false);
    if (!self)
        co_return;
    try {
        co_await m_central->connect(device, m_timing.connectTimeoutMs);
        if (!self)
            co_return;
        m_deps.connectedDevice->setState(device);
        emit printerConnected(device, displayName(device));
        const QString id = device.remoteId;
        QObject::disconnect(m_connectionSubscription);
        // Ignores events for other devices through the captured id; a drop clears the connected
        // device and schedules a reconnect.
        m_connectionSubscription = connect(
            m_central.get(), &BleCentral::connectionStateChanged, this,
            [this, id](const QString &remoteId, bool connected) {
                if (remoteId != id)
                    return;
                try {
                    m_deps.connectionState->setState(connected ? BleConnectionState::connected
                                                               : BleConnectionState::disconnected);
                    if (!connected) {
                        m_deps.connectedDevice->setState(std::nullopt);
                        scheduleReconnect();
                    }
                } catch (const std::exception &e) {
                    AppLog::d(LogTag::printing, u"Error updating connection state (provider likely "
                                                u"disposed): "_s +
                                                    AppLog::describe(e));
                }
            });
        const bool connectedNow = co_await m_central->isConnected(device);
        if (!self)
            co_return;
        m_deps.connectionState->setState(connectedNow ? BleConnectionState::connected
                                                      : BleConnectionState::disconnected);
        try {
            auto prefs = m_deps.prefs;
            co_await prefs->ensureLoaded();
            // The stored id is what getSavedDeviceId later returns to autoReconnect and the
            // reconnect timer; failing to store it keeps the connection.
            const bool saved = co_await prefs->setString(kSavedBluetoothDeviceKey, id);
            if (!saved)
                AppLog::w(LogTag::printing, u"Error saving device"_s);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::printing, u"Error saving device"_s, AppLog::describe(e));
        }
        if (!self)
            co_return;
        AppLog::d(LogTag::printing, u"Connected to "_s + displayName(device));
        // Reached only after a complete connection, never on the failure path.
        m_deps.printer->prewarmForPrint(device);
        PdfReceiptGenerator::prewarmFonts();
    } catch (const std::exception &e) {
        // The connected device is cleared and the exception goes on to the caller.
        AppLog::w(LogTag::printing, u"Error connecting to device"_s, AppLog::describe(e));
        if (self)
            m_deps.connectedDevice->setState(std::nullopt);
        throw;
    }
}

// Does nothing after a user-initiated disconnect. The timer is created once and restarted on each
// drop, so several drops within the delay lead to one attempt.
void BluetoothManager::scheduleReconnect()
{
    if (m_userDisconnected)
        return;
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, [this]() -> QCoro::Task<> {
            const Alive self = alive();
            try {
                const auto saved = co_await getSavedDeviceId();
                // Skips when no device is remembered or one got connected during the delay.
                if (!self || !saved || m_deps.connectedDevice->state())
                    co_return;
                co_await autoReconnect();
            } catch (const std::exception &e) {
                AppLog::w(LogTag::printing, u"Scheduled Bluetooth reconnect failed"_s, AppLog::describe(e));
            }
        });
    }
    m_reconnectTimer->start(m_timing.reconnectDelayMs);
}

QCoro::Task<> BluetoothManager::disconnectDevice(bool userInitiated)
{
    // Cancels a pending reconnect; only userInitiated sets the mark that blocks later ones.
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    if (userInitiated)
        m_userDisconnected = true;
    const Alive self = alive();
    try {
        auto connected = m_deps.connectedDevice;
        if (const auto device = connected->state()) {
            // Cut before disconnecting so the resulting drop event does not schedule a reconnect.
            QObject::disconnect(m_connectionSubscription);
            m_deps.printer->clearCache();
            co_await m_central->disconnect(*device);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error disconnecting device"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    // Reset even when the central failed to disconnect.
    m_deps.connectedDevice->setState(std::nullopt);
    m_deps.connectionState->setState(BleConnectionState::disconnected);
}

// Adopts the remembered device if the host already has it connected, without a new connect call;
// otherwise runs a background scan, waits autoReconnectScanWaitMs and connects if the remembered
// id was seen. Errors are only logged.
QCoro::Task<> BluetoothManager::autoReconnect()
{
    const Alive self = alive();
    try {
        const auto saved = co_await getSavedDeviceId();
        if (!saved || !self)
            co_return;
        const QList<BleDevice> devices = co_await m_central->connectedDevices();
        if (!self)
            co_return;
        for (const BleDevice &d : devices) {
            if (d.remoteId == *saved) {
                m_deps.connectedDevice->setState(d);
                m_deps.connectionState->setState(BleConnectionState::connected);
                emit printerConnected(d, displayName(d));
                AppLog::i(LogTag::printing, u"Auto-reconnected to "_s + d.platformName);
                co_return;
            }
        }
        AppLog::d(LogTag::printing, u"Scanning for saved device..."_s);
        // forUi false leaves the scanning flag and scanned-devices notifier untouched.
        co_await startScan(false);
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_timing.autoReconnectScanWaitMs));
        if (!self)
            co_return;
        for (const BleScanResult &r : m_lastScanResults) {
            if (r.device.remoteId == *saved) {
                co_await connectToDevice(r.device);
                co_return;
            }
        }
        AppLog::d(LogTag::printing, u"Saved device not found"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error auto-reconnecting"_s, AppLog::describe(e));
    }
}

QCoro::Task<std::optional<QString>> BluetoothManager::getSavedDeviceId()
{
    // Any std::exception from preferences reads as no saved device.
    try {
        auto prefs = m_deps.prefs;
        co_await prefs->ensureLoaded();
        co_return prefs->getString(kSavedBluetoothDeviceKey);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> BluetoothManager::isBluetoothAvailable()
{
    // A failed query counts as unsupported.
    try {
        const bool supported = co_await m_central->isSupported();
        co_return supported;
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<bool> BluetoothManager::isBluetoothOn()
{
    // A failed query counts as off.
    try {
        const BleAdapterState state = co_await m_central->adapterState();
        co_return state == BleAdapterState::on;
    } catch (const std::exception &) {
        co_return false;
    }
}

void BluetoothManager::initAdapterStateMonitoring()
{
    // Replaces an earlier adapter subscription, so calling this again does not duplicate updates.
    QObject::disconnect(m_adapterSubscription);
    m_adapterSubscription =
        connect(m_central.get(), &BleCentral::adapterStateChanged, this, [this](BleAdapterState state) {
            m_deps.adapterState->setState(state);
            AppLog::d(LogTag::printing, u"Bluetooth adapter state changed: "_s + bleAdapterStateName(state));
        });
    // The host reports the state as it is now, then every change.
    watchAdapterState(m_central);
}

// Holds its own shared_ptr, which keeps the central alive while the watch runs.
QCoro::Task<> BluetoothManager::watchAdapterState(std::shared_ptr<BleCentral> central)
{
    try {
        co_await central->watchAdapterState();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error monitoring adapter state"_s, AppLog::describe(e));
    }
}
