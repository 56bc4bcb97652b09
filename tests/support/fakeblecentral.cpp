/*
 * Answers the central plug-in channel as a fake printer would and pushes host events on a second
 * channel. Each call is answered from the public fields a test sets, and the counters and write
 * log are updated on the way. Write answers are delayed by single-shot timers tied to a private
 * context object, so answers still pending when the fake is destroyed never fire. With serialLink
 * set, each write's delay is stretched so that it ends writeDelayMs after the previous write
 * ended.
 */
#include "fakeblecentral.h"

#include <QTimer>

#include "core/platform/binarymessenger.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"

using namespace Qt::Literals::StringLiterals;

FakeBleCentral::FakeBleCentral(BinaryMessenger *messenger)
    : m_messenger(messenger), m_channel(std::make_unique<MethodChannel>(Channels::bleCentral, messenger)),
      m_events(std::make_unique<MethodChannel>(kBleEventsChannel, messenger))
{
    m_channel->setMethodCallHandler([this](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        const QVariantMap args = call.args();
        // Calls that carry no device map get an empty id.
        const QString id = args.value(u"device"_s).toMap().value(u"remoteId"_s).toString();
        if (call.method == u"isSupported") {
            result->success(supported);
        } else if (call.method == u"adapterState") {
            result->success(bleAdapterStateName(adapter));
        } else if (call.method == u"watchAdapterState") {
            result->success();
            // The answer goes out first, then the current adapter state follows as the first
            // event.
            reportAdapter(adapter);
        } else if (call.method == u"connectedDevices") {
            result->success(connected ? QVariantList{BleCentral::deviceToMap(device)} : QVariantList{});
        } else if (call.method == u"startScan") {
            ++scansStarted;
            result->success();
        } else if (call.method == u"stopScan") {
            result->success();
        } else if (call.method == u"connect") {
            ++connects;
            // Only the scripted device connects; a refused attempt still counts in connects.
            if (id != device.remoteId) {
                result->error(u"connect-failed"_s, u"Device not found"_s);
                return;
            }
            connected = true;
            result->success();
            // A successful connect also reports the new link state on the event channel.
            event(u"connectionState"_s, {{u"remoteId"_s, id}, {u"connected"_s, true}});
        } else if (call.method == u"disconnect") {
            connected = false;
            result->success();
        } else if (call.method == u"isConnected") {
            result->success(connected && id == device.remoteId);
        } else if (call.method == u"discoverServices") {
            ++discoveries;
            QVariantList list;
            for (const BleService &s : services) {
                QVariantList chars;
                for (const BleCharacteristic &c : s.characteristics)
                    chars.append(QVariantMap{{u"uuid"_s, c.uuid},
                                             {u"write"_s, c.write},
                                             {u"writeWithoutResponse"_s, c.writeWithoutResponse}});
                list.append(QVariantMap{{u"uuid"_s, s.uuid}, {u"characteristics"_s, chars}});
            }
            result->success(list);
        } else if (call.method == u"mtu") {
            result->success(mtu);
        } else if (call.method == u"write") {
            const QByteArray data = args.value(u"data"_s).toByteArray();
            const bool withoutResponse = args.value(u"withoutResponse"_s).toBool();
            // The write's position in the log, compared with failWriteAt when the answer fires.
            const int index = int(writes.size());
            writes.push_back({int(data.size()), withoutResponse});
            // inFlight rises now and falls when the timer fires, so maxInFlight holds the most
            // writes that were outstanding at once.
            maxInFlight = std::max(maxInFlight, ++inFlight);
            int delay = writeDelayMs;
            if (serialLink) {
                if (!m_clock.isValid())
                    m_clock.start();
                // The link frees up at the later of its last free time and now, plus one write
                // time. With 10 ms per write and three writes sent at 0 ms, they end at 10, 20 and
                // 30 ms, so the delays are 10, 20 and 30.
                m_linkFreeAt = std::max(m_linkFreeAt, m_clock.elapsed()) + writeDelayMs;
                delay = int(m_linkFreeAt - m_clock.elapsed());
            }
            QTimer::singleShot(delay, Qt::PreciseTimer, &m_context, [this, index, data, result] {
                --inFlight;
                // This check runs when the answer fires, so a link dropped while a write is
                // pending fails that write and its data never reaches received.
                if (index == failWriteAt || !connected) {
                    result->error(u"write-failed"_s, u"GATT write failed"_s);
                    return;
                }
                received += data;
                result->success();
            });
        } else {
            result->notImplemented();
        }
    });
}

FakeBleCentral::~FakeBleCentral()
{
    // The handler captures this, so it is detached before the fake goes away.
    m_channel->setMethodCallHandler(nullptr);
}

void FakeBleCentral::event(const QString &method, const QVariantMap &args)
{
    m_events->invokeMethod(method, args);
}

void FakeBleCentral::reportMtu(int value)
{
    // Later mtu calls return the new value as well as the event announcing it.
    mtu = value;
    event(u"mtu"_s, {{u"remoteId"_s, device.remoteId}, {u"mtu"_s, value}});
}

void FakeBleCentral::dropLink()
{
    connected = false;
    // Reported for the scripted device only; pending writes fail when their answers fire.
    event(u"connectionState"_s, {{u"remoteId"_s, device.remoteId}, {u"connected"_s, false}});
}

void FakeBleCentral::reportScanResults()
{
    QVariantList list;
    for (const BleScanResult &r : scanResults)
        list.append(QVariantMap{{u"device"_s, BleCentral::deviceToMap(r.device)},
                                {u"advertisedName"_s, r.advertisedName},
                                {u"rssi"_s, r.rssi}});
    event(u"scanResults"_s, {{u"results"_s, list}});
}

void FakeBleCentral::reportAdapter(BleAdapterState state)
{
    adapter = state;
    event(u"adapterState"_s, {{u"state"_s, bleAdapterStateName(state)}});
}
