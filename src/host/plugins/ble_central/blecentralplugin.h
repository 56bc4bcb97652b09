#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QPointer>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;
class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

// Bluetooth LE central over Qt Bluetooth: scans, connects, discovers services and writes to
// receipt printers, and reports what it observes on "zembira/ble_central/events". On a machine
// without an adapter it says so (isSupported false, adapter "unavailable", scans refused).
class BleCentralPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit BleCentralPlugin(BinaryMessenger *messenger);
    ~BleCentralPlugin() override;

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    struct Link
    {
        QPointer<QLowEnergyController> controller;
        QHash<QString, QPointer<QLowEnergyService>> services;
    };

    bool hasAdapter() const;
    void startScan(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    void connectDevice(const QString &id, int timeoutMs, const std::shared_ptr<MethodResult> &result);
    void discoverServices(const QString &id, const std::shared_ptr<MethodResult> &result);
    void write(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    void event(const QString &method, const QVariantMap &args);
    void reportScan();

    MethodChannel m_events;
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
    QHash<QString, QBluetoothDeviceInfo> m_seen;
    QHash<QString, Link> m_links;
};
