#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "features/printing/presentation/printerscreendeps.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class ProgressSpinner;

// The USB tab of the printer connect panel: lists the CUPS printers discovery finds, connects one,
// test-prints and disconnects. A scan counts only while it is the newest one and the panel is
// still shown; leaving the tab invalidates the running scan. When CUPS could not be asked at all,
// the tab says why in place of "No USB printers found".
class UsbPrinterConnectPanel : public QWidget
{
    Q_OBJECT
public:
    UsbPrinterConnectPanel(PrinterScreenDeps deps, std::function<void()> onConnected, QWidget *parent = nullptr);
    ~UsbPrinterConnectPanel() override;

    QCoro::Task<> scanUsbPrinters();
    QCoro::Task<> connectToPrinter(QString name);
    QCoro::Task<> testPrint();
    QCoro::Task<> disconnectPrinter();

private:
    void render();

    PrinterScreenDeps m_deps;
    std::function<void()> m_onConnected;
    QStringList m_printers;
    // Why the last scan could not look for printers at all.
    std::optional<QString> m_listingProblem;
    bool m_scanning = false;
    int m_scanGeneration = 0;

    QPushButton *m_scanButton = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QCheckBox *m_autoConnect = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};
