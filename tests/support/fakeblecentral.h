#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "core/platform/blecentral.h"

class BinaryMessenger;
class MethodChannel;

// A Bluetooth LE printer behind the central channel: its characteristics and their write
// properties, an MTU that can change, a time per write, a failing write, link drops, the adapter
// and scan results. It records every write's size and mode and the most writes in flight.
class FakeBleCentral
{
public:
    explicit FakeBleCentral(BinaryMessenger *messenger);
    ~FakeBleCentral();

    BleDevice device{QStringLiteral("AA:BB:CC:DD:EE:01"), QStringLiteral("Thermal58")};
    QList<BleService> services{{QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
                                {{QStringLiteral("00002af1-0000-1000-8000-00805f9b34fb"), true, true}}}};
    int mtu = 185;
    int writeDelayMs = 0;
    // Writes share one link: each takes writeDelayMs after the one before it ended.
    bool serialLink = false;
    // The index of the write that fails (-1: none).
    int failWriteAt = -1;
    bool supported = true;
    BleAdapterState adapter = BleAdapterState::on;
    bool connected = false;
    QList<BleScanResult> scanResults;

    struct Write
    {
        int size;
        bool withoutResponse;
    };
    std::vector<Write> writes;
    QByteArray received;
    int inFlight = 0;
    int maxInFlight = 0;
    int connects = 0;
    int scansStarted = 0;
    int discoveries = 0;

    // What the host would report.
    void reportMtu(int value);
    void dropLink();
    void reportScanResults();
    // The adapter changed (also the first report once the adapter is watched).
    void reportAdapter(BleAdapterState state);

private:
    void event(const QString &method, const QVariantMap &args);

    QObject m_context; // ends pending write answers with the fake
    QElapsedTimer m_clock;
    qint64 m_linkFreeAt = 0;
    BinaryMessenger *m_messenger;
    std::unique_ptr<MethodChannel> m_channel;
    std::unique_ptr<MethodChannel> m_events;
};
