#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/platform/blecentral.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class BluetoothPrinter;
class Preferences;
class QTimer;

enum class BleConnectionState { disconnected, connected };

using ConnectedDeviceNotifier = StateNotifier<std::optional<BleDevice>>;
using BleFlagNotifier = StateNotifier<bool>;
using ScannedDevicesNotifier = StateNotifier<QList<BleScanResult>>;
using BleConnectionStateNotifier = StateNotifier<BleConnectionState>;
using BleAdapterStateNotifier = StateNotifier<BleAdapterState>;

extern const Provider<BleFlagNotifier> isScanningProvider;
extern const Provider<ScannedDevicesNotifier> scannedDevicesProvider;
extern const Provider<BleConnectionStateNotifier> connectionStateProvider;
extern const Provider<ConnectedDeviceNotifier> connectedDeviceProvider;
extern const Provider<BleAdapterStateNotifier> adapterStateProvider;

struct BluetoothManagerTiming
{
    int reconnectDelayMs = 3000;
    int scanTimeoutMs = 15000;
    int removeIfGoneMs = 5000;
    int autoReconnectScanWaitMs = 5000;
    int connectTimeoutMs = 30000;
};

// What the manager works with: the host's Bluetooth LE side, the preference store, the printer it
// prewarms, and the holders it publishes to.
struct BluetoothManagerDeps
{
    std::shared_ptr<BleCentral> central;
    std::shared_ptr<Preferences> prefs;
    std::shared_ptr<BluetoothPrinter> printer;
    std::shared_ptr<BleFlagNotifier> isScanning;
    std::shared_ptr<ScannedDevicesNotifier> scannedDevices;
    std::shared_ptr<BleConnectionStateNotifier> connectionState;
    std::shared_ptr<ConnectedDeviceNotifier> connectedDevice;
    std::shared_ptr<BleAdapterStateNotifier> adapterState;
};

inline const QString kSavedBluetoothDeviceKey = QStringLiteral("saved_bluetooth_device");

// Scans for Bluetooth LE printers, connects one, remembers it, reconnects 3 seconds after an
// unexpected drop (never after the user disconnected) and publishes scan and connection state.
class BluetoothManager : public QObject
{
    Q_OBJECT
public:
    // `world` is what the manager works for (its provider container): once it is gone, the
    // channels under the services it was given went with it.
    BluetoothManager(BluetoothManagerDeps deps, QObject *world, BluetoothManagerTiming timing = {});
    ~BluetoothManager() override;

    QCoro::Task<> startScan(bool forUi = false);
    QCoro::Task<> stopScan();
    QCoro::Task<> connectToDevice(BleDevice device);
    QCoro::Task<> disconnectDevice(bool userInitiated = true);
    QCoro::Task<> autoReconnect();
    QCoro::Task<std::optional<QString>> getSavedDeviceId();
    QCoro::Task<bool> isBluetoothAvailable();
    QCoro::Task<bool> isBluetoothOn();
    void initAdapterStateMonitoring();

    bool userDisconnected() const { return m_userDisconnected; }
    const QList<BleScanResult> &lastScanResults() const { return m_lastScanResults; }

signals:
    // A printer was connected, by the user or by a reconnect; the printer status records it.
    void printerConnected(const BleDevice &device, const QString &displayName);

private:
    // True while the manager and its world both live. A caller's wait can keep the manager after
    // its world went (a page's start-up waiting on a reconnect scan); from then on nothing may
    // touch what the world gave it.
    struct Alive
    {
        QPointer<BluetoothManager> manager;
        QPointer<QObject> world;
        explicit operator bool() const { return manager && world; }
    };
    Alive alive() { return {this, m_world.data()}; }

    void scheduleReconnect();
    void endScreenScan();
    static QCoro::Task<> watchAdapterState(std::shared_ptr<BleCentral> central);

    BluetoothManagerDeps m_deps;
    QPointer<QObject> m_world;
    BluetoothManagerTiming m_timing;
    std::shared_ptr<BleCentral> m_central;
    QMetaObject::Connection m_scanSubscription;
    QMetaObject::Connection m_scanErrorSubscription;
    QMetaObject::Connection m_connectionSubscription;
    QMetaObject::Connection m_adapterSubscription;
    QTimer *m_reconnectTimer = nullptr;
    bool m_userDisconnected = false;
    bool m_scanForUi = false;
    QList<BleScanResult> m_lastScanResults;
};

extern const Provider<BluetoothManager> bluetoothManagerProvider;
