#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "features/printing/presentation/printerscreendeps.h"

class QTabBar;
class QVBoxLayout;

// Connects the receipt printer: a "USB" tab and a "Bluetooth" tab. Only the tab shown is alive, so
// each tab starts afresh (a scan, or adapter monitoring and reconnect) every time it is shown and
// cleans up when it is left. onConnected, when given, runs after a successful connection in
// either tab.
class PrinterConnectPanel : public QWidget
{
    Q_OBJECT
public:
    PrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected = {}, QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }

private:
    void showTab(int index);

    PrinterScreenDeps m_deps;
    std::function<void()> m_onConnected;
    QTabBar *m_tabs = nullptr;
    QVBoxLayout *m_holder = nullptr;
    QWidget *m_current = nullptr;
};

// The "/printer-settings" page: "Printer Settings" over a PrinterConnectPanel. Back (or Escape)
// closes it.
class UnifiedPrinterSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit UnifiedPrinterSettingsScreen(PrinterScreenDeps deps, QWidget *parent = nullptr);
};

// The bottom sheet "Connect printer" over the window of `context`: the connect panel, "Advanced"
// (closes the sheet and opens "/printer-settings" over the page that asked) and Close. A
// successful connection closes it. Completes when it closes.
QCoro::Task<> showPrinterConnectSheet(PrinterScreenDeps deps, QWidget *context);
