#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "features/printing/presentation/printerscreendeps.h"

class QPushButton;
class QVBoxLayout;
struct BleScanResult;

// The Bluetooth tab of the printer connect panel: the adapter's state, a scan for devices, the
// connected device and one row per scan result, all from the Bluetooth LE manager's holders.
// Leaving the tab stops a running scan.
class BluetoothPrinterConnectPanel : public QWidget
{
    Q_OBJECT
public:
    BluetoothPrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected, QWidget *parent = nullptr);
    ~BluetoothPrinterConnectPanel() override;

    // The advertised name, else the platform name, else "Unknown (" + the identifier's first 17
    // characters + ")".
    static QString deviceName(const BleScanResult &result);

    QCoro::Task<> startUp();
    QCoro::Task<> scan();
    QCoro::Task<> connectToDevice(BleScanResult result);
    QCoro::Task<> disconnectDevice();

private:
    void render();

    PrinterScreenDeps m_deps;
    std::function<void()> m_onConnected;
    bool m_disposing = false;
    QWidget *m_banner = nullptr;
    QPushButton *m_scanButton = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};
