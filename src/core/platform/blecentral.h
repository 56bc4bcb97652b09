#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/platform/bledevice.h"
#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };
QString bleAdapterStateName(BleAdapterState state);
BleAdapterState bleAdapterStateFromName(const QString &name);

struct BleCharacteristic
{
    QString uuid;
    bool write = false;
    bool writeWithoutResponse = false;
};

struct BleService
{
    QString uuid;
    QList<BleCharacteristic> characteristics;
};

struct BleScanResult
{
    BleDevice device;
    QString advertisedName;
    int rssi = 0;
};

// The Bluetooth LE central client of the host ("zembira/ble_central"). Calls go to the host; what
// the host observes (scan results, connection states, MTU changes, adapter state) comes back as
// events on "zembira/ble_central/events" and is re-emitted as signals.
class BleCentral : public QObject
{
    Q_OBJECT
public:
    explicit BleCentral(BinaryMessenger *messenger, QObject *parent = nullptr);
    ~BleCentral() override;

    QCoro::Task<bool> isSupported();
    QCoro::Task<BleAdapterState> adapterState();
    // Asks the host to report the adapter's state as adapterStateChanged: the state now, then
    // every change.
    QCoro::Task<> watchAdapterState();
    // The devices the system currently holds connected for this application.
    QCoro::Task<QList<BleDevice>> connectedDevices();
    QCoro::Task<> startScan(int timeoutMs, int removeIfGoneMs);
    QCoro::Task<> stopScan();
    // Connects without automatic reconnection; throws on failure or after the time-out.
    QCoro::Task<> connect(BleDevice device, int timeoutMs);
    QCoro::Task<> disconnect(BleDevice device);
    QCoro::Task<bool> isConnected(BleDevice device);
    QCoro::Task<QList<BleService>> discoverServices(BleDevice device);
    QCoro::Task<int> mtu(BleDevice device);
    // Completes when the write completed (with response) or was handed to the link (without).
    QCoro::Task<> write(BleDevice device, QString serviceUuid, QString characteristicUuid, QByteArray data,
                        bool withoutResponse);

    static QVariantMap deviceToMap(const BleDevice &device);
    static BleDevice deviceFromMap(const QVariantMap &map);

signals:
    void scanResults(const QList<BleScanResult> &results);
    void scanError(const QString &error);
    void connectionStateChanged(const QString &remoteId, bool connected);
    void mtuChanged(const QString &remoteId, int mtu);
    void adapterStateChanged(BleAdapterState state);

private:
    MethodChannel m_channel;
    MethodChannel m_events;
};

inline const QString kBleEventsChannel = QStringLiteral("zembira/ble_central/events");

extern const Provider<BleCentral> bleCentralProvider;
