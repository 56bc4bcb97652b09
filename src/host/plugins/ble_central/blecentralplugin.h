#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>

#include <functional>

#include "core/platform/blecentral.h"
#include "host/plugins/hostplugin.h"

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;
class QTimer;
class QLowEnergyController;
class QLowEnergyService;

// Bluetooth LE central over Qt Bluetooth: scans, connects, discovers services and writes to
// receipt printers, and reports what it observes on "zembira/ble_central/events": the scan's
// results (a device unheard for longer than the scan's removeIfGoneMs leaves them), connection
// states, MTU changes and, once asked to watch it, the adapter's state now and at every change. On
// a machine without an adapter it says so (isSupported false, adapter "unavailable", scans refused).
// Built into a module of its own that the host opens on the plug-in's first call (blecentralmodule.cpp).
class BleCentralPlugin : public HostPlugin
{
public:
    explicit BleCentralPlugin(BinaryMessenger *messenger);
    ~BleCentralPlugin() override;

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

    // The machine's adapter and discovery on it; a stand-in adapter overrides these.
    virtual bool hasAdapter() const;
    virtual BleAdapterState adapterState() const;
    // Starts discovery for at most timeoutMs: empty when it runs, else why it could not start.
    virtual QString startDiscovery(int timeoutMs);
    virtual void stopDiscovery();

    // What discovery and the adapter report.
    void deviceHeard(const QBluetoothDeviceInfo &info);
    void discoveryStopped();
    void reportAdapterState();
    // Drops from the scan's results the devices not heard for longer than its window and reports
    // the shorter list; runs every second while a scan runs.
    void dropUnheard();
    // Milliseconds on a steady clock.
    std::function<qint64()> m_now;

private:
    struct Link
    {
        QPointer<QLowEnergyController> controller;
        QHash<QString, QPointer<QLowEnergyService>> services;
    };

    void startScan(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    void watchAdapter();
    void connectDevice(const QString &id, int timeoutMs, const std::shared_ptr<MethodResult> &result);
    void discoverServices(const QString &id, const std::shared_ptr<MethodResult> &result);
    void write(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    void event(const QString &method, const QVariantMap &args);
    void reportScan();

    MethodChannel m_events;
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    QPointer<QBluetoothLocalDevice> m_localDevice;
    bool m_watchingAdapter = false;
    // Every device heard since start: what a connection needs of it.
    QHash<QString, QBluetoothDeviceInfo> m_seen;
    // The running (or last) scan's results: in the order first heard, with when each was last heard.
    QStringList m_heardOrder;
    QHash<QString, qint64> m_lastHeard;
    int m_removeIfGoneMs = 0;
    QTimer *m_pruneTimer = nullptr;
    QHash<QString, Link> m_links;
};
