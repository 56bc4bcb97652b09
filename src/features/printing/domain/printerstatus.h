#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/platform/bledevice.h"
#include "core/platform/firstframegate.h"
#include "core/providers/live.h"
#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class BleCentral;
class BluetoothManager;
class PlatformPrinterService;
class Preferences;
class PrinterService;
class QTimer;

enum class PrinterConnectionType { none, bluetooth, usb };

// Preference keys of the saved printer.
namespace PrinterStatusKeys {
inline const QString type = QStringLiteral("printer_type");
inline const QString name = QStringLiteral("printer_name");
inline const QString id = QStringLiteral("printer_id");
} // namespace PrinterStatusKeys

// The connected printer as the shell, the register and the settings see it.
struct PrinterStatus
{
    PrinterConnectionType type = PrinterConnectionType::none;
    // The saved printer's display name.
    std::optional<QString> savedName;
    // A printer session is active.
    bool isConnected = false;
    // Bluetooth only: the connected device.
    std::optional<BleDevice> device;
    // USB only: the CUPS queue of the connection.
    std::optional<QString> savedId;
    // The running or last print job's label.
    std::optional<QString> printActivity;
    bool isPrinting = false;

    // Keeps the connection; sets the printing flag and the activity line (none clears it).
    PrinterStatus copyWith(bool printing, std::optional<QString> activity, bool clearPrintActivity = false) const;
    bool operator==(const PrinterStatus &) const = default;
};

// How often the status holder polls, probes and clears; tests shorten or stop them.
struct PrinterStatusTiming
{
    int autoConnectPollMs = 5000;
    int healthProbeMs = 4000;
    int clearActivityMs = 4000;
};

// What the status holder works with. The USB services are taken when used, so that a service put
// in place after the holder started is the one it talks to.
struct PrinterStatusDeps
{
    std::shared_ptr<Preferences> prefs;
    std::shared_ptr<BleCentral> central;
    std::shared_ptr<BluetoothManager> bluetooth;
    std::shared_ptr<StateNotifier<std::optional<BleDevice>>> connectedDevice;
    Live<PrinterService> usbService;
    Live<PlatformPrinterService> usbPlatform;
    // The saved printer is looked for once this opens; none: at once.
    std::shared_ptr<FirstFrameGate> firstFrame;
};

// Holder of the current printer status, kept for the life of the process: restores the saved
// printer, keeps a USB printer connected while it stays plugged in, records the connections the
// panels and the Bluetooth manager make, and wraps print jobs so the printer bar shows them.
class PrinterStatusNotifier : public StateNotifier<PrinterStatus>
{
    Q_OBJECT
public:
    // Without its services the holder only records what it is told (no restore, no timers). It
    // records every printer the Bluetooth manager connects.
    explicit PrinterStatusNotifier(PrinterStatusDeps deps = {}, PrinterStatusTiming timing = {});
    ~PrinterStatusNotifier() override;

    void connectUSB(const QString &queueName, const QString &displayName);
    void connectBluetooth(const BleDevice &device, const QString &displayName);
    // Drops the connection and publishes a status of no printer. Never throws.
    virtual QCoro::Task<> disconnect();
    // The user's own Disconnect: as disconnect, and the saved USB printer is not connected again
    // automatically (poll, scan or start of the switch) until the user connects a USB printer.
    QCoro::Task<> disconnectByUser();
    bool autoConnectHeldByUser() const { return m_heldByUser; }
    // Runs the job while the printer bar shows the label; rethrows the job's error.
    QCoro::Task<> trackPrintJob(std::function<QCoro::Task<>()> job,
                                QString activeLabel = QStringLiteral("Printing receipt…"));
    // Re-opens the USB print session of a USB printer marked connected. Never throws.
    virtual QCoro::Task<> ensureUsbSessionActive();
    // Connects the saved USB printer when allowed and plugged in. Never throws.
    QCoro::Task<> tryAutoConnectUsb(std::optional<QString> savedName = std::nullopt,
                                    std::optional<QString> savedId = std::nullopt);
    // Cancels the three timers.
    void dispose();

    // One tick of the auto-connect poll and of the health probe (the timers call these).
    QCoro::Task<> autoConnectPollTick();
    QCoro::Task<> verifyUsbStillConnected();
    int usbAbsentStreak() const { return m_usbAbsentStreak; }
    bool probeRunning() const { return m_probeRunning; }

private:
    QCoro::Task<> loadSavedPrinter();
    QCoro::Task<> probeUsbOnce();
    QCoro::Task<> restoreBluetooth(QString name, QString id);
    QCoro::Task<> savePrinter(PrinterConnectionType type, QString name, QString id);
    void startUsbHealthMonitor();
    void scheduleClearPrintActivity();
    bool wired() const { return m_deps.prefs != nullptr; }

    PrinterStatusDeps m_deps;
    PrinterStatusTiming m_timing;
    QTimer *m_printActivityTimer;
    QTimer *m_usbHealthTimer;
    QTimer *m_usbAutoConnectTimer;
    int m_usbAbsentStreak = 0;
    bool m_probeRunning = false;
    bool m_heldByUser = false;
};

extern const Provider<PrinterStatusNotifier> printerStatusProvider;
