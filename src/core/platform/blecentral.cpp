/*
 * Exposes a Bluetooth Low Energy central over two method channels: one for requests to the host
 * plug-in, and an event channel whose incoming calls become Qt signals. Requests pack their
 * arguments into QVariantMaps, with each device as a remoteId and platformName map. They await the
 * channel's reply and unpack the returned QVariant into the result type. Adapter states travel as
 * names, matched by position in a fixed list against BleAdapterState. The event handler holds only
 * a guarded pointer and is removed in the destructor.
 */
#include "core/platform/blecentral.h"

#include <QPointer>

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

// The factory wires each central it builds to the container's messenger.
const Provider<BleCentral> bleCentralProvider(u"bleCentralProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BleCentral>(c.messenger());
});

namespace {
// Conversion both ways uses the index, so this list's order must match BleAdapterState's
// enumerators.
const QStringList kAdapterNames{u"unknown"_s, u"unavailable"_s, u"unauthorized"_s, u"turningOn"_s,
                                u"on"_s,      u"turningOff"_s,  u"off"_s};
}

QString bleAdapterStateName(BleAdapterState state)
{
    // An out-of-range state falls back to "unknown" through value's default.
    return kAdapterNames.value(int(state), u"unknown"_s);
}

BleAdapterState bleAdapterStateFromName(const QString &name)
{
    const qsizetype i = kAdapterNames.indexOf(name);
    // "on" is index 4 and becomes BleAdapterState(4); any name not in the list gives -1 and maps
    // to unknown.
    return i < 0 ? BleAdapterState::unknown : BleAdapterState(i);
}

QVariantMap BleCentral::deviceToMap(const BleDevice &device)
{
    return {{u"remoteId"_s, device.remoteId}, {u"platformName"_s, device.platformName}};
}

BleDevice BleCentral::deviceFromMap(const QVariantMap &map)
{
    // Missing keys convert to empty strings rather than failing.
    return BleDevice{map.value(u"remoteId"_s).toString(), map.value(u"platformName"_s).toString()};
}

BleCentral::BleCentral(BinaryMessenger *messenger, QObject *parent)
    : QObject(parent), m_channel(Channels::bleCentral, messenger), m_events(kBleEventsChannel, messenger)
{
    QPointer<BleCentral> self(this);
    m_events.setMethodCallHandler([self](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        // Once the object is gone the call is still answered with success, so the sender is not
        // left waiting.
        if (!self) {
            result->success();
            return;
        }
        const QVariantMap args = call.args();
        // Each entry is a map with "device", "advertisedName" and "rssi"; an entry without rssi
        // yields 0 through toInt.
        if (call.method == u"scanResults") {
            QList<BleScanResult> results;
            const QVariantList list = args.value(u"results"_s).toList();
            for (const QVariant &v : list) {
                const QVariantMap m = v.toMap();
                results.append(BleScanResult{deviceFromMap(m.value(u"device"_s).toMap()),
                                             m.value(u"advertisedName"_s).toString(), m.value(u"rssi"_s).toInt()});
            }
            // Emitted through the guarded pointer, since the lambda captures no this.
            emit self->scanResults(results);
        } else if (call.method == u"scanError") {
            emit self->scanError(args.value(u"error"_s).toString());
        } else if (call.method == u"connectionState") {
            emit self->connectionStateChanged(args.value(u"remoteId"_s).toString(),
                                              args.value(u"connected"_s).toBool());
        } else if (call.method == u"mtu") {
            emit self->mtuChanged(args.value(u"remoteId"_s).toString(), args.value(u"mtu"_s).toInt());
        } else if (call.method == u"adapterState") {
            emit self->adapterStateChanged(bleAdapterStateFromName(args.value(u"state"_s).toString()));
        } else {
            // Unknown methods answer notImplemented and return before the success below, so each
            // call gets one result.
            result->notImplemented();
            return;
        }
        result->success();
    });
}

BleCentral::~BleCentral()
{
    // With the handler removed, later event calls no longer reach this object.
    m_events.setMethodCallHandler(nullptr);
}

QCoro::Task<bool> BleCentral::isSupported()
{
    const QVariant v = co_await m_channel.invokeMethod(u"isSupported"_s);
    // A missing or non-boolean reply reads as false through toBool.
    co_return v.toBool();
}

QCoro::Task<BleAdapterState> BleCentral::adapterState()
{
    const QVariant v = co_await m_channel.invokeMethod(u"adapterState"_s);
    // The reply is the state's name; anything unrecognised maps to unknown.
    co_return bleAdapterStateFromName(v.toString());
}

QCoro::Task<> BleCentral::watchAdapterState()
{
    // Only asks the plug-in to start reporting; the changes arrive as adapterState events handled
    // in the constructor.
    co_await m_channel.invokeMethod(u"watchAdapterState"_s);
}

QCoro::Task<QList<BleDevice>> BleCentral::connectedDevices()
{
    const QVariant v = co_await m_channel.invokeMethod(u"connectedDevices"_s);
    QList<BleDevice> devices;
    const QVariantList list = v.toList();
    for (const QVariant &d : list)
        devices.append(deviceFromMap(d.toMap()));
    co_return devices;
}

QCoro::Task<> BleCentral::startScan(int timeoutMs, int removeIfGoneMs)
{
    // Both durations are in milliseconds and are passed through unchanged.
    const QVariantMap args{{u"timeoutMs"_s, timeoutMs}, {u"removeIfGoneMs"_s, removeIfGoneMs}};
    co_await m_channel.invokeMethod(u"startScan"_s, args);
}

QCoro::Task<> BleCentral::stopScan()
{
    co_await m_channel.invokeMethod(u"stopScan"_s);
}

QCoro::Task<> BleCentral::connect(BleDevice device, int timeoutMs)
{
    const QVariantMap args{{u"device"_s, deviceToMap(device)}, {u"timeoutMs"_s, timeoutMs}};
    co_await m_channel.invokeMethod(u"connect"_s, args);
}

QCoro::Task<> BleCentral::disconnect(BleDevice device)
{
    const QVariantMap args{{u"device"_s, deviceToMap(device)}};
    co_await m_channel.invokeMethod(u"disconnect"_s, args);
}

QCoro::Task<bool> BleCentral::isConnected(BleDevice device)
{
    const QVariantMap args{{u"device"_s, deviceToMap(device)}};
    const QVariant v = co_await m_channel.invokeMethod(u"isConnected"_s, args);
    co_return v.toBool();
}

QCoro::Task<QList<BleService>> BleCentral::discoverServices(BleDevice device)
{
    const QVariantMap args{{u"device"_s, deviceToMap(device)}};
    const QVariant v = co_await m_channel.invokeMethod(u"discoverServices"_s, args);
    QList<BleService> services;
    const QVariantList list = v.toList();
    for (const QVariant &s : list) {
        const QVariantMap sm = s.toMap();
        // Characteristics start empty and are filled from the nested list; a missing list gives a
        // service with none.
        BleService service{sm.value(u"uuid"_s).toString(), {}};
        const QVariantList chars = sm.value(u"characteristics"_s).toList();
        for (const QVariant &c : chars) {
            const QVariantMap cm = c.toMap();
            service.characteristics.append(BleCharacteristic{cm.value(u"uuid"_s).toString(),
                                                             cm.value(u"write"_s).toBool(),
                                                             cm.value(u"writeWithoutResponse"_s).toBool()});
        }
        services.append(service);
    }
    co_return services;
}

QCoro::Task<int> BleCentral::mtu(BleDevice device)
{
    const QVariantMap args{{u"device"_s, deviceToMap(device)}};
    const QVariant v = co_await m_channel.invokeMethod(u"mtu"_s, args);
    // A missing reply reads as 0 through toInt.
    co_return v.toInt();
}

// The parameters are taken by value, so the coroutine frame keeps its own copies across the await.
QCoro::Task<> BleCentral::write(BleDevice device, QString serviceUuid, QString characteristicUuid, QByteArray data,
                                bool withoutResponse)
{
    // The data travels as a QByteArray inside the map; withoutResponse chooses which kind of write
    // the plug-in is asked for.
    const QVariantMap args{{u"device"_s, deviceToMap(device)},
                           {u"service"_s, serviceUuid},
                           {u"characteristic"_s, characteristicUuid},
                           {u"data"_s, data},
                           {u"withoutResponse"_s, withoutResponse}};
    co_await m_channel.invokeMethod(u"write"_s, args);
}
