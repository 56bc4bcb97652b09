/*
 * Holds the app's printer status: connection type, saved name and id, connected flag, Bluetooth
 * device and print activity label. It keeps that status in step with the USB and Bluetooth
 * transports and with the saved preferences. When wired, start-up restores the saved printer,
 * after the first frame if a gate is given. USB goes through tryAutoConnectUsb; Bluetooth is
 * looked up among connected devices, or the manager is asked to reconnect. While USB is connected,
 * a health timer probes the queue, and two unplugged readings in a row end the session. A poll
 * timer retries auto-connect while nothing is connected. A user's disconnect sets a hold that
 * blocks auto-connect until connectUSB runs.
 */
#include "features/printing/domain/printerstatus.h"

#include <QPointer>
#include <QTimer>

#include "core/logging/applog.h"
#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printsettings.h"

using namespace Qt::Literals::StringLiterals;

const Provider<PrinterStatusNotifier> printerStatusProvider(u"printerStatusProvider"_s, [](ProviderContainer &c) {
    // The Live entries are called at each use (m_deps.usbService()), so the USB service and
    // platform are fetched when needed rather than once here.
    PrinterStatusDeps deps{.prefs = c.read(preferencesProvider),
                           .central = c.read(bleCentralProvider),
                           .bluetooth = c.read(bluetoothManagerProvider),
                           .connectedDevice = c.read(connectedDeviceProvider),
                           .usbService = Live(c, printerServiceProvider),
                           .usbPlatform = Live(c, platformPrinterServiceProvider),
                           .firstFrame = c.read(firstFrameGateProvider)};
    return std::make_shared<PrinterStatusNotifier>(std::move(deps));
});

const Provider<UsbAutoConnectNotifier> usbAutoConnectProvider(u"usbAutoConnectProvider"_s, [](ProviderContainer &c) {
    // Not a coroutine: the status holder lives for the whole run, the closure only starts the task.
    auto connectSaved = [&c] { return c.read(printerStatusProvider)->tryAutoConnectUsb(); };
    return std::make_shared<UsbAutoConnectNotifier>(c.read(preferencesProvider), std::move(connectSaved));
});

namespace {
QString quotedName(const QString &s)
{
    return u'"' + s + u'"';
}
} // namespace

// Every other field is copied unchanged. clearPrintActivity wins over activity, so copyWith(false,
// std::nullopt, true) removes the label.
PrinterStatus PrinterStatus::copyWith(bool printing, std::optional<QString> activity, bool clearPrintActivity) const
{
    PrinterStatus next = *this;
    next.isPrinting = printing;
    next.printActivity = clearPrintActivity ? std::nullopt : std::move(activity);
    return next;
}

// All three timers are children of this object and go away with it. Only the activity timer is
// single-shot; the health and poll timers repeat.
PrinterStatusNotifier::PrinterStatusNotifier(PrinterStatusDeps deps, PrinterStatusTiming timing)
    : m_deps(std::move(deps)), m_timing(timing), m_printActivityTimer(new QTimer(this)),
      m_usbHealthTimer(new QTimer(this)), m_usbAutoConnectTimer(new QTimer(this))
{
    m_printActivityTimer->setSingleShot(true);
    // The label is cleared only while still connected. A disconnect has already replaced the whole
    // status.
    connect(m_printActivityTimer, &QTimer::timeout, this, [this] {
        if (state().isConnected)
            setState(state().copyWith(false, std::nullopt, true));
    });
    // A tick while not connected to USB does nothing, even if the timer is still running.
    connect(m_usbHealthTimer, &QTimer::timeout, this, [this] {
        if (state().isConnected && state().type == PrinterConnectionType::usb)
            verifyUsbStillConnected();
    });
    connect(m_usbAutoConnectTimer, &QTimer::timeout, this, [this] { autoConnectPollTick(); });
    // The manager's printerConnected signal leads straight into connectBluetooth. This is how a
    // reconnect requested in restoreBluetooth shows up in the status.
    if (m_deps.bluetooth)
        connect(m_deps.bluetooth.get(), &BluetoothManager::printerConnected, this,
                &PrinterStatusNotifier::connectBluetooth);
    if (wired()) {
        // Looking for it runs the CUPS tools or asks the Bluetooth stack, and what it finds shows
        // only well after the window's first frame: it does not go before that frame.
        if (m_deps.firstFrame)
            m_deps.firstFrame->whenOpen(this, [this] { loadSavedPrinter(); });
        else
            loadSavedPrinter();
        // A poll interval of zero or less leaves auto-connect to start-up only.
        if (m_timing.autoConnectPollMs > 0)
            m_usbAutoConnectTimer->start(m_timing.autoConnectPollMs);
    }
}

PrinterStatusNotifier::~PrinterStatusNotifier() = default;

void PrinterStatusNotifier::dispose()
{
    // Stopping the timers prevents new ticks. It does not cancel coroutines already awaiting.
    m_printActivityTimer->stop();
    m_usbHealthTimer->stop();
    m_usbAutoConnectTimer->stop();
}

void PrinterStatusNotifier::connectUSB(const QString &queueName, const QString &displayName)
{
    // A manual USB connect lifts the user's hold and restarts the unplug count. The new status is
    // built fresh, so a Bluetooth device or activity label is dropped.
    m_heldByUser = false;
    m_usbAbsentStreak = 0;
    PrinterStatus next;
    next.type = PrinterConnectionType::usb;
    next.savedName = displayName;
    next.isConnected = true;
    next.savedId = queueName;
    setState(next);
    // The save task is not awaited; the status is already set whether or not the write succeeds.
    savePrinter(PrinterConnectionType::usb, displayName, queueName);
    // The id saved and shown is the CUPS queue name; the name is the display name.
    startUsbHealthMonitor();
}

// Unlike connectUSB, this leaves the user hold and the unplug count as they are and starts no
// health probing. The saved id is the device's remoteId.
void PrinterStatusNotifier::connectBluetooth(const BleDevice &device, const QString &displayName)
{
    PrinterStatus next;
    next.type = PrinterConnectionType::bluetooth;
    next.savedName = displayName;
    next.isConnected = true;
    next.device = device;
    setState(next);
    savePrinter(PrinterConnectionType::bluetooth, displayName, device.remoteId);
}

QCoro::Task<> PrinterStatusNotifier::savePrinter(PrinterConnectionType type, QString name, QString id)
{
    if (!wired())
        co_return;
    // The holder goes with its container, and the preference channel with it: no write after that.
    QPointer<PrinterStatusNotifier> self(this);
    try {
        // The local shared_ptr keeps the preferences alive across the awaits even if the holder
        // goes.
        const std::shared_ptr<Preferences> prefs = m_deps.prefs;
        co_await prefs->ensureLoaded();
        if (!self)
            co_return;
        // The keys are written in order: type, name, id. A failed write does not stop the later
        // ones; it is only logged at the end.
        const bool typeWritten = co_await prefs->setInt(PrinterStatusKeys::type, int(type));
        if (!self)
            co_return;
        const bool nameWritten = co_await prefs->setString(PrinterStatusKeys::name, name);
        if (!self)
            co_return;
        const bool idWritten = co_await prefs->setString(PrinterStatusKeys::id, id);
        if (!typeWritten || !nameWritten || !idWritten)
            AppLog::w(LogTag::printing, u"Error saving printer"_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error saving printer"_s, AppLog::describe(e));
    }
}

QCoro::Task<> PrinterStatusNotifier::disconnect()
{
    // The timers stop first so no probe or label clear runs during the transport calls. The poll
    // timer keeps running, so without a user hold the printer can be auto-connected again.
    m_printActivityTimer->stop();
    m_usbHealthTimer->stop();
    QPointer<PrinterStatusNotifier> self(this);
    const PrinterStatus current = state();
    // Transport errors are logged and swallowed. The status is reset to empty whenever the holder
    // still exists.
    if (wired() && current.type == PrinterConnectionType::bluetooth && current.device) {
        try {
            const std::shared_ptr<BluetoothManager> manager = m_deps.bluetooth;
            co_await manager->disconnectDevice(true);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::printing, u"Bluetooth disconnect on printer bar close"_s, AppLog::describe(e));
        }
    } else if (wired() && current.type == PrinterConnectionType::usb) {
        try {
            const std::shared_ptr<PrinterService> service = m_deps.usbService();
            co_await service->disconnectUsbPrinter();
        } catch (const std::exception &e) {
            AppLog::w(LogTag::printing, u"USB disconnect on printer bar close"_s, AppLog::describe(e));
        }
    }
    if (self)
        setState(PrinterStatus{});
}

QCoro::Task<> PrinterStatusNotifier::disconnectByUser()
{
    // The hold is set before awaiting, so an auto-connect already in flight sees it at its next
    // check and backs out.
    m_heldByUser = true;
    co_await disconnect();
}

QCoro::Task<> PrinterStatusNotifier::trackPrintJob(std::function<QCoro::Task<>()> job, QString activeLabel)
{
    // Stopping the pending clear keeps an earlier job's timer from wiping this job's label midway.
    m_printActivityTimer->stop();
    setState(state().copyWith(true, activeLabel));
    try {
        // On failure the label becomes "Print failed" and the exception goes on to the caller. On
        // success it becomes "Print complete". Either way the label clears after clearActivityMs.
        co_await job();
    } catch (...) {
        setState(state().copyWith(false, u"Print failed"_s));
        scheduleClearPrintActivity();
        throw;
    }
    setState(state().copyWith(false, u"Print complete"_s));
    scheduleClearPrintActivity();
}

void PrinterStatusNotifier::scheduleClearPrintActivity()
{
    m_printActivityTimer->start(m_timing.clearActivityMs);
}

QCoro::Task<> PrinterStatusNotifier::ensureUsbSessionActive()
{
    // This repairs the case where the status says USB is connected but the service holds no queue,
    // as after a failed send dropped it.
    if (!wired() || !state().isConnected || state().type != PrinterConnectionType::usb)
        co_return;
    try {
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        if (service->connectedQueue())
            co_return;
        // The saved name is used unless it is missing or empty, in which case the id is used.
        // Example: savedName "" and savedId "Q" gives "Q".
        const QString name =
            state().savedName.value_or(QString()).isEmpty() ? state().savedId.value_or(QString()) : *state().savedName;
        if (name.isEmpty())
            co_return;
        const bool connected = co_await service->connectUsbPrinter(name);
        if (connected)
            AppLog::d(LogTag::printing, u"PrinterStatusNotifier: restored USB print session for "_s + quotedName(name));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"PrinterStatusNotifier: USB session restore failed"_s, AppLog::describe(e));
    }
}

// Arguments given here override the saved name and id; loadSavedPrinter passes the values it has
// just read.
QCoro::Task<> PrinterStatusNotifier::tryAutoConnectUsb(std::optional<QString> savedName, std::optional<QString> savedId)
{
    if (!wired())
        co_return;
    QPointer<PrinterStatusNotifier> self(this);
    // Held while the user's own disconnect stands, with or without a poll in flight.
    const auto held = [&] { return !self || m_heldByUser; };
    try {
        if (state().isConnected || held())
            co_return;
        const std::shared_ptr<Preferences> prefs = m_deps.prefs;
        const std::shared_ptr<PlatformPrinterService> platform = m_deps.usbPlatform();
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        co_await prefs->ensureLoaded();
        // The auto-connect setting in preferences must be on, and the holder must still exist
        // after the load.
        if (!self || !usbAutoConnectFromPrefs(*prefs))
            co_return;
        const auto type = prefs->getInt(PrinterStatusKeys::type);
        const auto name = savedName ? savedName : prefs->getString(PrinterStatusKeys::name);
        const auto id = savedId ? savedId : prefs->getString(PrinterStatusKeys::id);
        // Only a saved USB printer with both name and id is tried.
        if (type != int(PrinterConnectionType::usb) || !name || !id)
            co_return;
        // Reachability is checked against the id (the queue), but the connect uses the name.
        const bool reachable = co_await platform->isUsbQueueReachable(*id);
        // The user may have disconnected, or a manual connect may have landed, while CUPS
        // answered.
        if (held() || state().isConnected)
            co_return;
        if (!reachable) {
            AppLog::d(LogTag::printing,
                      u"PrinterStatusNotifier: USB printer "_s + quotedName(*name) + u" ("_s + *id + u") not plugged in"_s);
            co_return;
        }
        const bool connected = co_await service->connectUsbPrinter(*name);
        // If a manual connect set the status meanwhile, that status is kept.
        if (!self || !connected || state().isConnected)
            co_return;
        if (m_heldByUser) {
            // The user disconnected while this connect ran: the queue it opened goes too.
            co_await service->disconnectUsbPrinter();
            co_return;
        }
        // Unlike connectUSB, nothing is saved here: these values came from preferences or from its
        // caller.
        m_usbAbsentStreak = 0;
        PrinterStatus next;
        next.type = PrinterConnectionType::usb;
        next.savedName = *name;
        next.isConnected = true;
        next.savedId = *id;
        setState(next);
        startUsbHealthMonitor();
        AppLog::i(LogTag::printing, u"PrinterStatusNotifier: auto-connected USB printer "_s + quotedName(*name));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"PrinterStatusNotifier: USB auto-connect failed"_s, AppLog::describe(e));
    }
}

QCoro::Task<> PrinterStatusNotifier::autoConnectPollTick()
{
    // The tick only runs when not connected; tryAutoConnectUsb applies the hold and preference
    // checks.
    if (!state().isConnected)
        co_await tryAutoConnectUsb();
}

// Probes never overlap: a slow CUPS answer must not let one unplugged reading count twice.
QCoro::Task<> PrinterStatusNotifier::verifyUsbStillConnected()
{
    if (m_probeRunning)
        co_return;
    // The flag is cleared only while the holder exists; a destroyed holder has no flag left to
    // reset.
    m_probeRunning = true;
    QPointer<PrinterStatusNotifier> self(this);
    co_await probeUsbOnce();
    if (self)
        m_probeRunning = false;
}

QCoro::Task<> PrinterStatusNotifier::probeUsbOnce()
{
    if (!wired() || !state().isConnected || state().type != PrinterConnectionType::usb)
        co_return;
    QPointer<PrinterStatusNotifier> self(this);
    try {
        // First the transport queue is restored if it was dropped. Then the queue to test is
        // chosen: the service's queue, else the saved id, else the saved name.
        co_await ensureUsbSessionActive();
        if (!self || !state().isConnected || state().type != PrinterConnectionType::usb)
            co_return;
        const std::shared_ptr<PrinterService> service = m_deps.usbService();
        const std::shared_ptr<PlatformPrinterService> platform = m_deps.usbPlatform();
        QString queue = service->connectedQueue().value_or(QString());
        if (queue.isEmpty())
            queue = state().savedId.value_or(QString());
        if (queue.isEmpty())
            queue = state().savedName.value_or(QString());
        if (queue.isEmpty())
            co_return;
        const bool unplugged = co_await platform->isUsbQueueDefinitelyUnplugged(queue);
        if (!self)
            co_return;
        // Any reading that is not a definite unplug resets the count. Only consecutive unplugged
        // readings add up.
        if (!unplugged) {
            m_usbAbsentStreak = 0;
            co_return;
        }
        // Example: tick 1 reads unplugged, count 1, logged "(1/2)". Tick 2 reads unplugged, count
        // 2, and the session ends. A plugged reading between them resets the count to 0.
        ++m_usbAbsentStreak;
        if (m_usbAbsentStreak < 2) {
            AppLog::d(LogTag::printing, u"PrinterStatusNotifier: USB unplug suspected for "_s + quotedName(queue) +
                                            u" (%1/2)"_s.arg(m_usbAbsentStreak));
            co_return;
        }
        AppLog::w(LogTag::printing,
                  u"PrinterStatusNotifier: USB printer unplugged — session ended; will auto-reconnect when plugged "
                  u"in if enabled."_s);
        m_usbAbsentStreak = 0;
        // The health timer stops before the await, so no further probe starts. No user hold is
        // set, so the poll can reconnect once the printer is back.
        m_usbHealthTimer->stop();
        co_await service->disconnectUsbPrinter();
        if (self)
            setState(PrinterStatus{});
    } catch (const std::exception &e) {
        // Probe errors are only logged at debug level. The status and the unplug count stay as
        // they were.
        AppLog::d(LogTag::printing, u"PrinterStatusNotifier: USB health probe skipped: "_s + AppLog::describe(e));
    }
}

QCoro::Task<> PrinterStatusNotifier::loadSavedPrinter()
{
    if (!wired())
        co_return;
    QPointer<PrinterStatusNotifier> self(this);
    try {
        const std::shared_ptr<Preferences> prefs = m_deps.prefs;
        co_await prefs->ensureLoaded();
        if (!self)
            co_return;
        const auto type = prefs->getInt(PrinterStatusKeys::type);
        const auto name = prefs->getString(PrinterStatusKeys::name);
        const auto id = prefs->getString(PrinterStatusKeys::id);
        // All three keys must be present. A type outside 0 to 2 throws and is logged below. An
        // in-range type that is neither USB nor Bluetooth restores nothing.
        if (!type || !name || !id)
            co_return;
        if (*type < 0 || *type > 2)
            throw std::runtime_error("unknown printer type " + std::to_string(*type));
        const auto kind = PrinterConnectionType(*type);
        if (kind == PrinterConnectionType::usb) {
            // With auto-connect off, a saved USB printer stays disconnected. Its saved values
            // remain in preferences.
            if (!usbAutoConnectFromPrefs(*prefs)) {
                AppLog::d(LogTag::printing, u"PrinterStatusNotifier: USB auto-connect disabled, skipping restore"_s);
                co_return;
            }
            co_await tryAutoConnectUsb(name, id);
        } else if (kind == PrinterConnectionType::bluetooth) {
            co_await restoreBluetooth(*name, *id);
        }
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Error loading saved printer"_s, AppLog::describe(e));
    }
}

void PrinterStatusNotifier::startUsbHealthMonitor()
{
    // A repeated call restarts the timer. One probe starts at once without waiting, and with a
    // period of zero or less it is the only probe.
    if (!wired())
        return;
    m_usbHealthTimer->stop();
    verifyUsbStillConnected();
    if (m_timing.healthProbeMs > 0)
        m_usbHealthTimer->start(m_timing.healthProbeMs);
}

// The only caller, loadSavedPrinter, has already checked wired().
QCoro::Task<> PrinterStatusNotifier::restoreBluetooth(QString name, QString id)
{
    QPointer<PrinterStatusNotifier> self(this);
    std::optional<BleDevice> found;
    try {
        // The saved remoteId is matched against currently connected devices. A failure to list
        // them counts as not found.
        const std::shared_ptr<BleCentral> central = m_deps.central;
        const QList<BleDevice> devices = co_await central->connectedDevices();
        for (const BleDevice &d : devices) {
            if (d.remoteId == id) {
                found = d;
                break;
            }
        }
    } catch (const std::exception &e) {
        AppLog::d(LogTag::printing, u"PrinterStatusNotifier: connected devices unavailable"_s, AppLog::describe(e));
    }
    if (!self)
        co_return;
    PrinterStatus next;
    next.type = PrinterConnectionType::bluetooth;
    next.savedName = name;
    if (found) {
        next.isConnected = true;
        next.device = found;
        setState(next);
        // The shared connected-device state is set to the same device as the status.
        m_deps.connectedDevice->setState(found);
        AppLog::i(LogTag::printing,
                  u"PrinterStatusNotifier: BT "_s + quotedName(name) + u" found in connectedDevices, restored"_s);
    } else {
        // The status keeps the Bluetooth type and name but stays disconnected until the manager
        // reconnects and printerConnected arrives.
        setState(next);
        m_deps.bluetooth->autoReconnect();
    }
}
