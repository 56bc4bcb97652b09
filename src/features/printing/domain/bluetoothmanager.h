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

inline const QString kSavedBluetoothDeviceKey = QStringLiteral("saved_bluetooth_device");

// Scans for Bluetooth LE printers, connects one, remembers it, reconnects 3 seconds after an
// unexpected drop (never after the user disconnected) and publishes scan and connection state.
class BluetoothManager : public QObject
{
    Q_OBJECT
public:
    BluetoothManager(ProviderContainer &container, BluetoothManagerTiming timing = {});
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
    QCoro::Task<> sendData(BleDevice device, QByteArray bytes);

    bool userDisconnected() const { return m_userDisconnected; }
    const QList<BleScanResult> &lastScanResults() const { return m_lastScanResults; }

signals:
    // A printer was connected, by the user or by a reconnect; the printer status records it.
    void printerConnected(const BleDevice &device, const QString &displayName);

private:
    // True while the manager and its container both live. A caller's wait can keep the manager
    // after its container went (a page's start-up waiting on a reconnect scan); from then on
    // nothing may read the container.
    struct Alive
    {
        QPointer<BluetoothManager> manager;
        QPointer<ProviderContainer> container;
        explicit operator bool() const { return manager && container; }
    };
    Alive alive() { return {this, &m_container}; }

    void scheduleReconnect();
    void endScreenScan();
    static QCoro::Task<> watchAdapterState(std::shared_ptr<BleCentral> central);

    ProviderContainer &m_container;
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
