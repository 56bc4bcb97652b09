/*
 * Serves the Bluetooth LE central channel over Qt Bluetooth and sends what it observes as events
 * on a second channel. Every LE device that discovery hears stays in m_seen for connecting, while
 * the running scan's list is reset by startScan, sent whole at each hearing and trimmed by the
 * prune timer. Each device's Link holds the controller that connectDevice creates and the service
 * objects that discoverServices adds under brace-less UUID strings; write finds services only
 * there, so discovery must come first. Asynchronous calls keep their MethodResult in lambdas and
 * answer it once.
 */
#include "host/plugins/ble_central/blecentralplugin.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QElapsedTimer>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

#include "core/platform/blecentral.h"
#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The id that every map and event uses: the Bluetooth address, or the device UUID without braces
// where the platform reports a null address.
QString idOf(const QBluetoothDeviceInfo &info)
{
    return info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces) : info.address().toString();
}
// A call without args.device.remoteId gives an empty id, which matches no seen device or link.
QString deviceId(const MethodCall &call)
{
    return call.args().value(u"device"_s).toMap().value(u"remoteId"_s).toString();
}
bool machineHasAdapter()
{
    return !QBluetoothLocalDevice::allDevices().isEmpty();
}
} // namespace

// The QElapsedTimer is copied into the lambda, so m_now counts from construction; the prune timer
// is wired once here, and only startScan starts it.
BleCentralPlugin::BleCentralPlugin(BinaryMessenger *messenger)
    : HostPlugin(Channels::bleCentral, messenger), m_events(kBleEventsChannel, messenger),
      m_pruneTimer(new QTimer(this))
{
    QElapsedTimer steady;
    steady.start();
    m_now = [steady] { return steady.elapsed(); };
    connect(m_pruneTimer, &QTimer::timeout, this, [this] { dropUnheard(); });
}

// QPointer skips controllers already deleted; the rest are children of the plug-in and are deleted
// with it afterwards.
BleCentralPlugin::~BleCentralPlugin()
{
    for (const Link &link : std::as_const(m_links))
        if (link.controller)
            link.controller->disconnectFromDevice();
}

bool BleCentralPlugin::hasAdapter() const
{
    return machineHasAdapter();
}

// Any host mode but HostPoweredOff counts as on.
BleAdapterState BleCentralPlugin::adapterState() const
{
    if (!hasAdapter())
        return BleAdapterState::unavailable;
    return QBluetoothLocalDevice().hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                                                       : BleAdapterState::on;
}

void BleCentralPlugin::event(const QString &method, const QVariantMap &args)
{
    m_events.invokeMethod(method, args);
}

void BleCentralPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QString id = deviceId(call);
    if (call.method == u"isSupported") {
        result->success(hasAdapter());
    } else if (call.method == u"adapterState") {
        result->success(bleAdapterStateName(adapterState()));
    } else if (call.method == u"watchAdapterState") {
        result->success();
        watchAdapter();
    } else if (call.method == u"connectedDevices") {
        QVariantList list;
        for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
            if (it->controller && it->controller->state() != QLowEnergyController::UnconnectedState &&
                it->controller->state() != QLowEnergyController::ConnectingState)
                list.append(BleCentral::deviceToMap(BleDevice{it.key(), m_seen.value(it.key()).name()}));
        result->success(list);
    } else if (call.method == u"startScan") {
        startScan(call, result);
    } else if (call.method == u"stopScan") {
        // Calling discoveryStopped directly stops pruning even when no agent exists to emit
        // canceled.
        stopDiscovery();
        discoveryStopped();
        result->success();
    } else if (call.method == u"connect") {
        // A missing timeoutMs reads as 0, which connectDevice turns into 30 seconds.
        connectDevice(id, call.args().value(u"timeoutMs"_s).toInt(), result);
    } else if (call.method == u"disconnect") {
        // The link leaves the map first, so later calls for this id find nothing; an unknown id
        // still succeeds.
        if (auto link = m_links.take(id); link.controller) {
            link.controller->disconnectFromDevice();
            link.controller->deleteLater();
        }
        result->success();
    } else if (call.method == u"isConnected") {
        const Link link = m_links.value(id);
        result->success(link.controller && link.controller->state() != QLowEnergyController::UnconnectedState);
    } else if (call.method == u"discoverServices") {
        discoverServices(id, result);
    } else if (call.method == u"mtu") {
        const Link link = m_links.value(id);
        // 23 bytes is the default ATT MTU of Bluetooth LE, given when there is no link.
        result->success(link.controller ? link.controller->mtu() : 23);
    } else if (call.method == u"write") {
        write(call, result);
    } else {
        result->notImplemented();
    }
}

void BleCentralPlugin::watchAdapter()
{
    // Only the first call creates the local device and wires its signal; without an adapter
    // nothing is watched and the report says unavailable.
    if (!m_watchingAdapter) {
        m_watchingAdapter = true;
        if (machineHasAdapter()) {
            m_localDevice = new QBluetoothLocalDevice(this);
            connect(m_localDevice, &QBluetoothLocalDevice::hostModeStateChanged, this,
                    [this] { reportAdapterState(); });
        }
    }
    // The first value is the state now; every change follows.
    reportAdapterState();
}

void BleCentralPlugin::reportAdapterState()
{
    event(u"adapterState"_s, {{u"state"_s, bleAdapterStateName(adapterState())}});
}

void BleCentralPlugin::startScan(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (!hasAdapter()) {
        result->error(u"unavailable"_s, u"No Bluetooth adapter on this machine"_s);
        return;
    }
    // A new scan starts with no results; the devices it hears are listed in the order heard.
    m_pruneTimer->stop();
    // m_seen is kept, so devices heard in earlier scans can still be connected to.
    m_heardOrder.clear();
    m_lastHeard.clear();
    // A missing or zero removeIfGoneMs turns pruning off for this scan.
    m_removeIfGoneMs = call.args().value(u"removeIfGoneMs"_s).toInt();
    const QString error = startDiscovery(call.args().value(u"timeoutMs"_s).toInt());
    if (!error.isEmpty()) {
        result->error(u"scan-failed"_s, error);
        return;
    }
    // The period is the window capped at a second: with a 5000 ms window a device goes between 5
    // and 6 seconds after it was last heard.
    if (m_removeIfGoneMs > 0)
        m_pruneTimer->start(std::min(1000, m_removeIfGoneMs));
    result->success();
}

QString BleCentralPlugin::startDiscovery(int timeoutMs)
{
    // The agent is created and wired once; later scans reuse it.
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &info) { deviceHeard(info); });
        // A device advertising again is heard again.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { deviceHeard(info); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this] { event(u"scanError"_s, {{u"error"_s, m_agent->errorString()}}); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { discoveryStopped(); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { discoveryStopped(); });
    }
    // With a timeout of 0, Qt's LE discovery runs until stopped.
    m_agent->setLowEnergyDiscoveryTimeout(timeoutMs);
    m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // A failure to start shows in error() right after start, and startScan answers it as
    // scan-failed.
    if (m_agent->error() != QBluetoothDeviceDiscoveryAgent::NoError)
        return m_agent->errorString();
    return {};
}

void BleCentralPlugin::stopDiscovery()
{
    if (m_agent)
        m_agent->stop();
}

void BleCentralPlugin::discoveryStopped()
{
    // The last results stay as they were heard.
    m_pruneTimer->stop();
}

void BleCentralPlugin::deviceHeard(const QBluetoothDeviceInfo &info)
{
    // Devices without the LE core configuration are ignored.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    const QString id = idOf(info);
    m_seen.insert(id, info);
    // The current scan's membership is m_lastHeard: a device pruned and heard again joins at the
    // end.
    if (!m_lastHeard.contains(id))
        m_heardOrder.append(id);
    m_lastHeard.insert(id, m_now());
    reportScan();
}

void BleCentralPlugin::dropUnheard()
{
    if (m_removeIfGoneMs <= 0)
        return;
    const qint64 now = m_now();
    const qsizetype before = m_heardOrder.size();
    m_heardOrder.removeIf([&](const QString &id) {
        // With a 3000 ms window, a device heard at 10000 stays at 13000 (not over 3000) and goes
        // at 13001.
        if (now - m_lastHeard.value(id) <= m_removeIfGoneMs)
            return false;
        m_lastHeard.remove(id);
        return true;
    });
    // Only a shorter list is reported; a tick that drops nothing sends no event.
    if (m_heardOrder.size() != before)
        reportScan();
}

void BleCentralPlugin::reportScan()
{
    QVariantList list;
    for (const QString &id : std::as_const(m_heardOrder)) {
        // The name is sent both in the device map and as advertisedName.
        const QBluetoothDeviceInfo info = m_seen.value(id);
        list.append(QVariantMap{{u"device"_s, BleCentral::deviceToMap(BleDevice{id, info.name()})},
                                {u"advertisedName"_s, info.name()},
                                {u"rssi"_s, int(info.rssi())}});
    }
    event(u"scanResults"_s, {{u"results"_s, list}});
}

void BleCentralPlugin::connectDevice(const QString &id, int timeoutMs, const std::shared_ptr<MethodResult> &result)
{
    // The controller is built from the stored info, so only a device heard in some scan can be
    // connected.
    if (!m_seen.contains(id)) {
        result->error(u"connect-failed"_s, u"The device has not been seen in a scan"_s);
        return;
    }
    // A second connect to the same id replaces the link and deletes the old controller.
    if (auto old = m_links.take(id); old.controller)
        old.controller->deleteLater();
    QLowEnergyController *controller = QLowEnergyController::createCentral(m_seen.value(id), this);
    // Stored before connecting, so isConnected is already true while connecting.
    m_links.insert(id, Link{controller, {}});
    // The first of connected, error or timeout answers; later ones, such as an error after
    // connecting, are ignored.
    auto answered = std::make_shared<bool>(false);
    auto answer = [answered, result](const QString &error) {
        if (*answered)
            return;
        *answered = true;
        if (error.isEmpty())
            result->success();
        else
            result->error(u"connect-failed"_s, error);
    };
    connect(controller, &QLowEnergyController::connected, this, [this, id, answer] {
        answer(QString());
        event(u"connectionState"_s, {{u"remoteId"_s, id}, {u"connected"_s, true}});
    });
    connect(controller, &QLowEnergyController::disconnected, this,
            [this, id] { event(u"connectionState"_s, {{u"remoteId"_s, id}, {u"connected"_s, false}}); });
    connect(controller, &QLowEnergyController::errorOccurred, this,
            [controller, answer] { answer(controller->errorString()); });
    connect(controller, &QLowEnergyController::mtuChanged, this,
            [this, id](int mtu) { event(u"mtu"_s, {{u"remoteId"_s, id}, {u"mtu"_s, mtu}}); });
    // A timeout of 0 or less means 30000 ms; with the controller as context, deleting it cancels
    // the timer.
    QTimer::singleShot(timeoutMs > 0 ? timeoutMs : 30000, controller, [controller, answer] {
        if (controller->state() == QLowEnergyController::ConnectingState) {
            controller->disconnectFromDevice();
            answer(u"Connection timed out"_s);
        }
    });
    controller->connectToDevice();
}

void BleCentralPlugin::discoverServices(const QString &id, const std::shared_ptr<MethodResult> &result)
{
    // A missing id gives a default Link with a null controller.
    QLowEnergyController *controller = m_links.value(id).controller;
    if (!controller) {
        result->error(u"not-connected"_s, u"The device is not connected"_s);
        return;
    }
    auto collect = [this, id, controller, result] {
        // Counts the services whose details are outstanding; finish runs when it reaches zero.
        const QList<QBluetoothUuid> uuids = controller->services();
        auto pending = std::make_shared<int>(int(uuids.size()));
        auto finish = [this, id, uuids, result] {
            QVariantList list;
            for (const QBluetoothUuid &uuid : uuids) {
                QLowEnergyService *service = m_links[id].services.value(uuid.toString(QUuid::WithoutBraces));
                if (!service)
                    continue;
                QVariantList chars;
                for (const QLowEnergyCharacteristic &c : service->characteristics())
                    chars.append(QVariantMap{{u"uuid"_s, c.uuid().toString(QUuid::WithoutBraces)},
                                             {u"write"_s, bool(c.properties() & QLowEnergyCharacteristic::Write)},
                                             {u"writeWithoutResponse"_s,
                                              bool(c.properties() & QLowEnergyCharacteristic::WriteNoResponse)}});
                list.append(QVariantMap{{u"uuid"_s, uuid.toString(QUuid::WithoutBraces)}, {u"characteristics"_s, chars}});
            }
            result->success(list);
        };
        // No services would mean no state change ever calls finish, so the empty list is answered
        // at once.
        if (*pending == 0) {
            finish();
            return;
        }
        for (const QBluetoothUuid &uuid : uuids) {
            // Each run replaces the stored service objects; they are children of the controller.
            QLowEnergyService *service = controller->createServiceObject(uuid, controller);
            m_links[id].services.insert(uuid.toString(QUuid::WithoutBraces), service);
            connect(service, &QLowEnergyService::stateChanged, this, [service, pending, finish](auto state) {
                // A failed service counts as finished too, so it cannot hold up the answer.
                if (state == QLowEnergyService::RemoteServiceDiscovered || state == QLowEnergyService::InvalidService) {
                    // Dropping the service's connections keeps a later state change from counting
                    // it twice.
                    service->disconnect();
                    if (--*pending == 0)
                        finish();
                }
            });
            service->discoverDetails();
        }
    };
    // Otherwise collect runs once, when the controller's discovery finishes.
    if (controller->state() == QLowEnergyController::DiscoveredState) {
        collect();
        return;
    }
    connect(controller, &QLowEnergyController::discoveryFinished, this, collect, Qt::SingleShotConnection);
    controller->discoverServices();
}

void BleCentralPlugin::write(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QString id = deviceId(call);
    // The service string must be the brace-less form discoverServices stored.
    QLowEnergyService *service = m_links.value(id).services.value(call.args().value(u"service"_s).toString());
    if (!service) {
        result->error(u"not-connected"_s, u"The service is not available"_s);
        return;
    }
    const QLowEnergyCharacteristic c =
        service->characteristic(QBluetoothUuid(call.args().value(u"characteristic"_s).toString()));
    if (!c.isValid()) {
        result->error(u"write-failed"_s, u"No such characteristic"_s);
        return;
    }
    const QByteArray data = call.args().value(u"data"_s).toByteArray();
    // Succeeds once the write is handed to Qt, with no confirmation from the device.
    if (call.args().value(u"withoutResponse"_s).toBool()) {
        service->writeCharacteristic(c, data, QLowEnergyService::WriteWithoutResponse);
        result->success();
        return;
    }
    // Each handler cuts both connections, and the handles are assigned after the lambdas exist,
    // hence shared pointers; whichever of written or error fires first answers.
    auto done = std::make_shared<QMetaObject::Connection>();
    auto failed = std::make_shared<QMetaObject::Connection>();
    *done = connect(service, &QLowEnergyService::characteristicWritten, this,
                    [done, failed, result](const QLowEnergyCharacteristic &, const QByteArray &) {
                        QObject::disconnect(*done);
                        QObject::disconnect(*failed);
                        result->success();
                    });
    *failed = connect(service, &QLowEnergyService::errorOccurred, this, [done, failed, result](auto) {
        QObject::disconnect(*done);
        QObject::disconnect(*failed);
        result->error(u"write-failed"_s, u"GATT write failed"_s);
    });
    service->writeCharacteristic(c, data, QLowEnergyService::WriteWithResponse);
}
