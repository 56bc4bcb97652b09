/*
 * Drives the printer connection screens as a user would, then checks what they show, what they
 * store and what state the status holder ends up in. USB tests run against a private CUPS daemon
 * or against ScriptedCups, which answers each CUPS tool with a fixed result. Bluetooth tests
 * answer the BLE channel through the test plugins or FakeBleCentral and raise host events with
 * raiseBleEvent. ScreenWorld supplies the window, the app-wide messages and a status holder whose
 * timers stay quiet. Its find, rowButton and messageIs helpers poll until a widget or message
 * shows up, because the screens answer asynchronously.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <chrono>

#include "core/look/messagecolors.h"
#include "core/platform/blecentral.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/platform/preferences.h"
#include "core/widgets/appsnackbar.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/presentation/printerconnectpanel.h"
#include "features/printing/presentation/usbprinterconnectpanel.h"
#include "envvarguard.h"
#include "fakeblecentral.h"
#include "printingdeps.h"
#include "privatecupsd.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// How long a wait on an answer of the test's CUPS daemon may take before it counts as lost. Each
// answer costs the daemon and its tools child processes, which on a loaded two-core machine take
// many times longer than an answer from within the process; the waits end as soon as it is there.
constexpr std::chrono::milliseconds kCupsAnswer = std::chrono::minutes(2);

// A window with the app-wide bottom messages, over fake plug-ins; the printer status holder runs
// without its timers so that only the screens act.
struct ScreenWorld : TestEnv
{
    QWidget window;
    // Parented to the window, so it is destroyed with it.
    AppMessenger *messages = new AppMessenger(&window);

    ScreenWorld()
    {
        messages->makeAppWide();
        // Overridden before anything reads the provider, so every screen gets this holder. The
        // first two timings, 3600000 ms each, are an hour, far longer than any test runs.
        container().overrideWith(printerStatusProvider, [](ProviderContainer &c) {
            return std::make_shared<PrinterStatusNotifier>(printerStatusDeps(c),
                                                           PrinterStatusTiming{3600000, 3600000, 4000});
        });
        auto prefs = container().read(preferencesProvider);
        await(prefs->ensureLoaded());
        // Raw print mode is stored for every screen test.
        await(prefs->setString(PrintKeys::printMode, u"raw"_s));
        window.resize(900, 700);
        // Shown so that the isVisible checks in find can succeed.
        window.show();
    }
    // The screens go first, and what they started at their end runs while the holders still live.
    ~ScreenWorld()
    {
        // Direct children are deleted here. Five passes of the event loop then let the work they
        // queued on their way out run while the container and plugins of the TestEnv base still
        // exist.
        for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete child;
        for (int i = 0; i < 5; ++i)
            processEvents();
    }
    PrinterStatus status() { return container().read(printerStatusProvider)->state(); }
    bool messageIs(const QString &text, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        // Compares the message on show at each poll, so a message that came and went between polls
        // is missed.
        return pollUntil([&] { return messages->currentMessage() == text; }, bound);
    }
    template <class T> T *find(const QString &name, std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        // Keeps the last visible widget with that name and returns nullptr if none shows up within
        // the bound. Once found, the widget is not cleared on later polls.
        T *found = nullptr;
        pollUntil(
            [&] {
                for (T *w : window.findChildren<T *>(name))
                    if (w->isVisible())
                        found = w;
                return found != nullptr;
            },
            bound);
        return found;
    }
    QPushButton *rowButton(const QString &rowName, const QString &rowText,
                           std::chrono::milliseconds bound = std::chrono::seconds(10))
    {
        QPushButton *button = nullptr;
        pollUntil(
            [&] {
                // Rows are matched by accessible name, and the first push button inside the
                // matching row is returned; if several rows match, the last one wins.
                for (QFrame *row : window.findChildren<QFrame *>(rowName))
                    if (row->accessibleName() == rowText)
                        button = row->findChild<QPushButton *>();
                return button != nullptr;
            },
            bound);
        return button;
    }
};

// CUPS tools that give one fixed answer each, by program; a program without one was not found.
class ScriptedCups : public CupsCommandRunner
{
public:
    // Keyed by program name. A program with no entry gets a default CupsCommandResult, which the
    // tests treat as a tool that was not found.
    QHash<QString, CupsCommandResult> answers;
    // Counts every call, so a test can wait until the panel has actually run a tool.
    int runs = 0;
    // The arguments and the int are ignored; only the program chooses the answer.
    QCoro::Task<CupsCommandResult> run(QString program, QStringList, int) override
    {
        ++runs;
        co_return answers.value(program);
    }
};

// Waits until the manager has asked the plug-in to scan and listens for results.
bool scanStarted(TestEnv &env)
{
    // Searches every call recorded on the BLE channel for startScan, and gives false if it never
    // appears within pollUntil's bound.
    const bool asked = pollUntil([&] {
        for (const RecordedCall &c : env.plugins().callsOn(Channels::bleCentral))
            if (c.method == u"startScan")
                return true;
        return false;
    });
    // One more pass so that whatever the manager does right after asking has run before the test
    // raises events.
    processEvents();
    return asked;
}

void raiseBleEvent(TestEnv &env, const QString &method, const QVariantMap &args)
{
    // Invokes the method on the events channel as the host would, and awaits the call.
    MethodChannel events(kBleEventsChannel, &env.messenger());
    await(events.invokeMethod(method, args));
}
} // namespace

TEST(PrinterScreens, UsbTabListsConnectsTestsAndDisconnectsAgainstCups)
{
    PrivateCupsd cupsd;
    // Skips the test when the private daemon cannot start.
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    // The sink collects the jobs this queue receives.
    PrintSink &sink = cupsd.addSocketQueue(u"Counter"_s);
    // The device listing is faked to show one USB printer. Its row is expected under the name
    // taken from the URI, with %20 read as a space.
    cupsd.fakeLpinfo({u"direct usb://Maker%20One/Model-80?serial=9"_s});
    ScreenWorld w;
    // Job files of this test stay in its own folder, clear of other tests counting theirs.
    EnvVarGuard tmp("TMPDIR", w.dataDir().toUtf8());
    // A service built with no runner passed in, so listing goes to the daemon's tools rather than
    // to a script.
    w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    // Parented to the window, so ScreenWorld's destructor deletes it.
    auto *screen = new UnifiedPrinterSettingsScreen(printerScreenDeps(w.container()), &w.window);
    screen->setGeometry(w.window.rect());
    screen->show();

    // Both the socket queue and the plugged-in USB printer are listed.
    QPushButton *connect = w.rowButton(u"usbPrinterRow"_s, u"Counter"_s, kCupsAnswer);
    ASSERT_NE(connect, nullptr);
    EXPECT_NE(w.rowButton(u"usbPrinterRow"_s, u"Maker One Model-80"_s), nullptr);
    EXPECT_EQ(w.find<QPushButton>(u"scanUsbPrinters"_s)->text(), u"Scan USB Printers"_s);

    // Space on a focused button presses it, as a keyboard user would.
    connect->setFocus();
    QTest::keyClick(connect, Qt::Key_Space);
    ASSERT_TRUE(w.messageIs(u"Connected to Counter"_s, kCupsAnswer));
    EXPECT_TRUE(w.status().isConnected);
    EXPECT_EQ(w.status().type, PrinterConnectionType::usb);
    // A reference into the test plugins' stored preferences, so later reads see later writes.
    const QVariantMap &prefs = w.plugins().preferences;
    ASSERT_TRUE(pollUntil([&] { return prefs.contains(u"printer_id"_s); }, kCupsAnswer));
    EXPECT_EQ(prefs.value(u"printer_type"_s).toInt(), 2);
    EXPECT_EQ(prefs.value(u"printer_name"_s).toString(), u"Counter"_s);
    EXPECT_EQ(prefs.value(u"printer_id"_s).toString(), u"Counter"_s);
    EXPECT_EQ(prefs.value(u"usb_printer_name"_s).toString(), u"Counter"_s);
    auto *card = w.find<QFrame>(u"connectedDeviceCard"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel *>(u"connectedName"_s)->text(), u"Counter"_s);
    EXPECT_EQ(card->findChild<QLabel *>(u"connectedSubtitle"_s)->text(), u"USB Printer — Ready to print"_s);

    w.find<QPushButton>(u"usbTestPrint"_s)->click();
    ASSERT_TRUE(w.messageIs(u"Test print sent to printer"_s, kCupsAnswer));
    ASSERT_TRUE(sink.waitForJobs(1));
    EXPECT_FALSE(sink.jobs().first().isEmpty());

    w.find<QPushButton>(u"disconnectButton"_s)->click();
    ASSERT_TRUE(pollUntil([&] { return !w.status().isConnected; }));
    EXPECT_EQ(w.status().type, PrinterConnectionType::none);
    // After the disconnect, the printer name stays stored, which is what an auto-connect could
    // reconnect from.
    EXPECT_EQ(prefs.value(u"printer_name"_s).toString(), u"Counter"_s);
    EXPECT_NE(w.rowButton(u"usbPrinterRow"_s, u"Counter"_s), nullptr);

    // The user's disconnect stands, though the saved printer is there and auto-connect is on:
    // neither the poll nor a new scan connects it again.
    auto holder = w.container().read(printerStatusProvider);
    // Three poll ticks run by hand, because the holder's timers never fire here.
    for (int tick = 0; tick < 3; ++tick)
        await(holder->autoConnectPollTick());
    w.find<QPushButton>(u"scanUsbPrinters"_s)->click();
    // The scan button is disabled while a scan runs, so waiting for it to be enabled waits for the
    // scan to end.
    ASSERT_TRUE(pollUntil([&] { return w.find<QPushButton>(u"scanUsbPrinters"_s)->isEnabled(); }, kCupsAnswer));
    processEvents();
    EXPECT_FALSE(w.status().isConnected);
    // Until the user connects again: then a dropped session comes back by itself.
    QPushButton *connectAgain = w.rowButton(u"usbPrinterRow"_s, u"Counter"_s, kCupsAnswer);
    ASSERT_NE(connectAgain, nullptr);
    connectAgain->click();
    ASSERT_TRUE(w.messageIs(u"Connected to Counter"_s, kCupsAnswer));
    // A disconnect by the holder rather than by the user; the next poll tick reconnects it.
    await(holder->disconnect());
    await(holder->autoConnectPollTick());
    EXPECT_TRUE(w.status().isConnected);

    // A scan that ends after the tab was left changes nothing and connects nothing, though the
    // saved printer is plugged in and auto-connect is on.
    await(w.container().read(usbAutoConnectProvider)->setEnabled(true));
    await(w.container().read(printerStatusProvider)->disconnect());
    w.find<QPushButton>(u"scanUsbPrinters"_s)->click();
    // Switching to index 1 removes the USB panel, as the check below confirms.
    screen->findChild<QTabBar *>(u"printerConnectTabs"_s)->setCurrentIndex(1);
    EXPECT_EQ(screen->findChild<QWidget *>(u"usbPrinterConnectPanel"_s), nullptr);
    // A discovery of our own runs after the abandoned one.
    await(w.container().read(printerServiceProvider)->getUsbPrinters());
    // Lets any continuation left by the abandoned scan run before the status is checked.
    processEvents();
    EXPECT_FALSE(w.status().isConnected);
}

// The USB tab tests its queue whatever printer the status holder shows by the time the test runs,
// and says so when there is no USB printer service to send through.
TEST(PrinterScreens, UsbTestPrintGoesToTheQueueWhateverTheHolderShows)
{
    ScreenWorld w;
    FakeBleCentral ble(&w.messenger());
    // The fake central counts as connected, so a print sent over Bluetooth would show in received.
    ble.connected = true;
    auto cups = std::make_shared<ScriptedCups>();
    // lpstat reports the queue as idle, and lpr succeeds with no output.
    const CupsCommandResult idle{true, false, 0, u"printer Counter is idle.\n"_s, {}};
    cups->answers = {{u"lpstat"_s, idle}, {u"lpr"_s, CupsCommandResult{true, false, 0, {}, {}}}};
    w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>(cups));
    ASSERT_TRUE(await(w.container().read(printerServiceProvider)->connectUsbPrinter(u"Counter"_s)));
    // The holder now shows Bluetooth, although the USB service still has its queue.
    w.container().read(printerStatusProvider)->connectBluetooth(ble.device, u"Thermal58"_s);
    UsbPrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();

    // The panel's own test print is awaited directly instead of being clicked.
    await(panel.testPrint());
    EXPECT_TRUE(w.messageIs(u"Test print sent to printer"_s));
    // Nothing went out over Bluetooth, so the job took the USB queue.
    EXPECT_TRUE(ble.received.isEmpty());

    PrinterScreenDeps noService = printerScreenDeps(w.container());
    ConnectedPrinterDeps printing;
    // A USB service that yields a null pointer, so the printer has no USB service to send through.
    printing.usbService = Live<PrinterService>([] { return std::shared_ptr<PrinterService>(); });
    const auto printer = std::make_shared<ConnectedPrinter>(std::move(printing));
    // Only the printer in the deps is replaced; everything else still comes from the container.
    noService.printer = Live<ConnectedPrinter>([printer] { return printer; });
    UsbPrinterConnectPanel bare(std::move(noService), {}, &w.window);
    await(bare.testPrint());
    EXPECT_TRUE(w.messageIs(u"Print failed: No printer connected"_s));
    // The failure is shown in the danger colour.
    EXPECT_EQ(w.messages->currentSnackBar()->palette().color(QPalette::Window), MessageColors::danger);
}

TEST(PrinterScreens, UsbConnectToAQueueCupsNoLongerListsFails)
{
    PrivateCupsd cupsd;
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    cupsd.addSocketQueue(u"Counter"_s);
    cupsd.addSocketQueue(u"Gone"_s);
    // No USB printer is plugged in. The daemon's own device listing runs every backend it has,
    // twice a scan: slow under load, and nothing this test is about.
    cupsd.fakeLpinfo({u"network socket"_s});
    ScreenWorld w;
    w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    UsbPrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();
    // The row for Gone must exist before the queue is removed, so the listing ran while Gone was
    // still a queue.
    QPushButton *connect = w.rowButton(u"usbPrinterRow"_s, u"Gone"_s, kCupsAnswer);
    ASSERT_NE(connect, nullptr);

    // Removed after the scan listed it: the connect fails and says so in red.
    ASSERT_TRUE(PrivateCupsd::runTool(u"lpadmin"_s, {u"-x"_s, u"Gone"_s}));
    connect->click();
    ASSERT_TRUE(w.messageIs(u"Failed to connect to Gone"_s, kCupsAnswer));
    EXPECT_EQ(w.messages->currentSnackBar()->palette().color(QPalette::Window), MessageColors::danger);
    EXPECT_FALSE(w.status().isConnected);
    // Nothing of the failed attempt is kept: no connected queue, no connected status and no stored
    // printer id.
    EXPECT_FALSE(w.container().read(printerServiceProvider)->connectedQueue());
    EXPECT_FALSE(w.plugins().preferences.contains(u"printer_id"_s));
}

TEST(PrinterScreens, UsbScanEndsASessionWhoseQueueIsGone)
{
    PrivateCupsd cupsd;
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    cupsd.addSocketQueue(u"Counter"_s);
    cupsd.fakeLpinfo({u"network socket"_s});
    ScreenWorld w;
    w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    // The holder claims a USB session on a queue the daemon never had.
    w.container().read(printerStatusProvider)->connectUSB(u"Vanished"_s, u"Vanished"_s);
    ASSERT_TRUE(w.status().isConnected);
    PrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();
    // Opening the panel starts a scan, and that scan ends the session.
    ASSERT_TRUE(pollUntil([&] { return !w.status().isConnected; }, kCupsAnswer));
    EXPECT_NE(w.rowButton(u"usbPrinterRow"_s, u"Counter"_s, kCupsAnswer), nullptr);
    // The empty-list text stays absent, because Counter is listed.
    EXPECT_EQ(panel.findChild<QLabel *>(u"usbNoPrintersText"_s), nullptr);
}

TEST(PrinterScreens, UsbTabSaysWhyNoPrinterCouldBeListed)
{
    // Builds a result for a tool that started, with its exit code and outputs.
    const auto ran = [](int exitCode, const QString &err, const QString &out = {}) {
        CupsCommandResult r;
        r.started = true;
        r.exitCode = exitCode;
        r.err = err;
        r.out = out;
        return r;
    };
    // Left with started false, as ScriptedCups also gives a program it has no answer for, plus the
    // error text that the message quotes.
    CupsCommandResult missing;
    missing.err = u"lpstat not found"_s;
    const QString noQueues = u"lpstat: No destinations added."_s;
    const struct
    {
        CupsCommandResult lpstat;
        CupsCommandResult lpinfo;
        QString text;
    } cases[] = {
        {missing, missing,
         u"Could not list USB printers.\nCUPS is not installed (lpstat not found)\nThen click Scan."_s},
        {ran(1, u"lpstat: Scheduler is not running."_s), ran(1, u"lpinfo: Bad file descriptor"_s),
         u"Could not list USB printers.\nCUPS is not running or refused the request (lpstat: Scheduler is not "
         u"running.)\nThen click Scan."_s},
        {ran(1, noQueues), ran(1, u"lpinfo: Forbidden"_s),
         u"Could not list USB printers.\nFinding USB printers needs CUPS administration rights: run Zembira as "
         u"root or as a member of the lpadmin group (lpinfo: Forbidden)\nThen click Scan."_s},
        // CUPS answered and found nothing: nothing went wrong.
        {ran(1, noQueues), ran(0, {}, u"network socket\n"_s),
         u"No USB printers found.\nInstall the driver above, then click Scan."_s},
    };
    // The cases expect these outcomes in turn: a missing lpstat gives the not-installed text; a
    // stopped scheduler gives the not-running text; lpinfo Forbidden while lpstat merely has no
    // destinations gives the rights text; and lpinfo succeeding with only a network backend gives
    // the plain no-printers text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A fresh world for each case, so no state carries over between cases.
        ScreenWorld w;
        auto cups = std::make_shared<ScriptedCups>();
        cups->answers = {{u"lpstat"_s, c.lpstat}, {u"lpinfo"_s, c.lpinfo}};
        w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>(cups));
        UsbPrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
        panel.show();
        QLabel *text = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            text = nullptr;
            // Until the runner has been called, any label on show predates the listing.
            if (cups->runs == 0)
                return false;
            for (const QString &name : {u"usbNoPrintersText"_s, u"usbListingProblemText"_s})
                if (auto *label = panel.findChild<QLabel *>(name); label && label->isVisible())
                    text = label;
            // Done only when a text is visible and the scan button is enabled again, meaning the
            // listing has ended.
            return text && panel.findChild<QPushButton *>(u"scanUsbPrinters"_s)->isEnabled();
        }));
        EXPECT_EQ(text->text(), c.text);
    }
}

TEST(PrinterScreens, UsbAutoConnectSwitchStoresTheChoice)
{
    ScreenWorld w;
    auto cups = std::make_shared<ScriptedCups>();
    w.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>(cups));
    UsbPrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();
    auto *toggle = w.find<QCheckBox>(u"usbAutoConnectSwitch"_s);
    // Waits until the switch shows the holder's value, then expects it to be on.
    ASSERT_TRUE(pollUntil([&] { return w.container().read(usbAutoConnectProvider)->state() == toggle->isChecked(); }));
    ASSERT_TRUE(toggle->isChecked());
    toggle->setFocus();
    // Space flips the switch.
    QTest::keyClick(toggle, Qt::Key_Space);
    // Stored first, then shown.
    EXPECT_TRUE(pollUntil([&] { return w.plugins().preferences.value(PrintKeys::usbAutoConnect) == false; }));
    EXPECT_TRUE(
        pollUntil([&] { return !w.container().read(usbAutoConnectProvider)->state() && !toggle->isChecked(); }));
}

TEST(PrinterScreens, BluetoothTabBannerRowsAndConnectingDialog)
{
    ScreenWorld w;
    // Read by the adapterState answer each time it is asked, so changing it changes the answer.
    QString adapter = u"off"_s;
    w.plugins().answer(Channels::bleCentral, u"isSupported"_s, [](const QVariant &) { return true; });
    w.plugins().answer(Channels::bleCentral, u"adapterState"_s, [&](const QVariant &) { return adapter; });
    PrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();
    panel.tabBar()->setCurrentIndex(1);

    // Off: the orange banner, and no reconnect attempt.
    QFrame *banner = w.find<QFrame>(u"bluetoothOffBanner"_s);
    ASSERT_NE(banner, nullptr);
    // Waits for the tab's first calls, then makes one more pass, so a startScan sent in response
    // would already be recorded.
    ASSERT_TRUE(pollUntil([&] { return !w.plugins().callsOn(Channels::bleCentral).empty(); }));
    processEvents();
    for (const RecordedCall &c : w.plugins().callsOn(Channels::bleCentral))
        EXPECT_NE(c.method, u"startScan"_s);
    EXPECT_NE(w.find<QLabel>(u"noDevicesFound"_s), nullptr);
    raiseBleEvent(w, u"adapterState"_s, {{u"state"_s, u"on"_s}});
    ASSERT_TRUE(pollUntil([&] { return !banner->isVisible(); }));

    QPushButton *scan = w.find<QPushButton>(u"scanBluetooth"_s);
    scan->click();
    ASSERT_TRUE(pollUntil([&] { return scan->text() == u"Scanning..."_s && !scan->isEnabled(); }));
    ASSERT_TRUE(scanStarted(w));
    // The first device has no names, the second only a platform name, and the third both.
    const QVariantList results{
        QVariantMap{
            {u"device"_s, QVariantMap{{u"remoteId"_s, u"AA:BB:CC:DD:EE:FF:00:11"_s}, {u"platformName"_s, u""_s}}},
            {u"advertisedName"_s, u""_s}},
        QVariantMap{{u"device"_s, QVariantMap{{u"remoteId"_s, u"11:22"_s}, {u"platformName"_s, u"TM-P20"_s}}},
                    {u"advertisedName"_s, u""_s}},
        QVariantMap{{u"device"_s, QVariantMap{{u"remoteId"_s, u"33:44"_s}, {u"platformName"_s, u"x"_s}}},
                    {u"advertisedName"_s, u"Kitchen"_s}}};
    raiseBleEvent(w, u"scanResults"_s, {{u"results"_s, results}});
    // With no name, the row is expected to read Unknown and the id, cut to the six groups shown.
    EXPECT_NE(w.rowButton(u"bluetoothDeviceRow"_s, u"Unknown (AA:BB:CC:DD:EE:FF)"_s), nullptr);
    // The advertised name is preferred over the platform name.
    EXPECT_NE(w.rowButton(u"bluetoothDeviceRow"_s, u"Kitchen"_s), nullptr);

    QPushButton *connect = w.rowButton(u"bluetoothDeviceRow"_s, u"TM-P20"_s);
    ASSERT_NE(connect, nullptr);
    connect->click();
    // The dialog is up at once, before the connection answers.
    QDialog *connecting = panel.window()->findChild<QDialog *>(u"connectingDialog"_s);
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(connecting->findChild<QLabel *>(u"connectingText"_s)->text(), u"Connecting to TM-P20..."_s);
    // Escape does not close the dialog while it is connecting.
    QTest::keyClick(connecting, Qt::Key_Escape);
    EXPECT_TRUE(connecting->isVisible());
    ASSERT_TRUE(w.messageIs(u"Connected to TM-P20"_s));
    EXPECT_EQ(w.status().type, PrinterConnectionType::bluetooth);
    auto *card = w.find<QFrame>(u"connectedDeviceCard"_s);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel *>(u"connectedName"_s)->text(), u"TM-P20"_s);
    // The dialog goes away once the connection is made.
    EXPECT_TRUE(pollUntil([&] { return panel.window()->findChild<QDialog *>(u"connectingDialog"_s) == nullptr; }));

    // A failing connection says so for its 4 seconds.
    w.plugins().answer(Channels::bleCentral, u"connect"_s, [](const QVariant &) -> QVariant {
        throw PlatformException(u"connect-failed"_s, u"out of range"_s);
    });
    w.rowButton(u"bluetoothDeviceRow"_s, u"Kitchen"_s)->click();
    // The message begins with the failure prefix and carries the exception's message.
    ASSERT_TRUE(pollUntil([&] { return w.messages->currentMessage().startsWith(u"Failed to connect: "_s); }));
    EXPECT_TRUE(w.messages->currentMessage().contains(u"out of range"_s));
}

TEST(PrinterScreens, BluetoothTabFollowsTheAdapterAndTheDevicesStillHeard)
{
    ScreenWorld w;
    FakeBleCentral ble(&w.messenger());
    PrinterConnectPanel panel(printerScreenDeps(w.container()), {}, &w.window);
    panel.show();
    panel.tabBar()->setCurrentIndex(1);
    QFrame *banner = nullptr;
    // The assignment inside the poll keeps the banner once it has been found.
    ASSERT_TRUE(pollUntil([&] { return (banner = panel.findChild<QFrame *>(u"bluetoothOffBanner"_s)); }));

    // The host reports the adapter as it is when the tab opens, then every change.
    EXPECT_TRUE(pollUntil([&] { return banner->isHidden(); }));
    ble.reportAdapter(BleAdapterState::off);
    EXPECT_TRUE(pollUntil([&] { return banner->isVisible(); }));
    ble.reportAdapter(BleAdapterState::on);
    EXPECT_TRUE(pollUntil([&] { return banner->isHidden(); }));

    // A device the host stops hearing leaves the list.
    w.find<QPushButton>(u"scanBluetooth"_s)->click();
    // The fake counts the scans started.
    ASSERT_TRUE(pollUntil([&] { return ble.scansStarted == 1; }));
    processEvents();
    // Each result holds the device, its advertised name and a signal strength.
    const BleScanResult kitchen{BleDevice{u"11:22"_s, u"Kitchen"_s}, u"Kitchen"_s, -60};
    const BleScanResult counter{BleDevice{u"33:44"_s, u"Counter"_s}, u"Counter"_s, -70};
    ble.scanResults = {kitchen, counter};
    ble.reportScanResults();
    ASSERT_NE(w.rowButton(u"bluetoothDeviceRow"_s, u"Kitchen"_s), nullptr);
    ASSERT_NE(w.rowButton(u"bluetoothDeviceRow"_s, u"Counter"_s), nullptr);
    // The next report leaves Kitchen out, so its row must go and only Counter remain.
    ble.scanResults = {counter};
    ble.reportScanResults();
    EXPECT_TRUE(pollUntil([&] {
        const auto rows = panel.findChildren<QFrame *>(u"bluetoothDeviceRow"_s);
        return rows.size() == 1 && rows.first()->accessibleName() == u"Counter"_s;
    }));
}

TEST(PrinterScreens, SheetClosesOnAConnectionThePageDoesNot)
{
    ScreenWorld w;
    w.plugins().answer(Channels::bleCentral, u"isSupported"_s, [](const QVariant &) { return true; });
    w.plugins().answer(Channels::bleCentral, u"adapterState"_s, [](const QVariant &) { return u"on"_s; });
    const QVariantList results{
        QVariantMap{{u"device"_s, QVariantMap{{u"remoteId"_s, u"11:22"_s}, {u"platformName"_s, u"TM-P20"_s}}}}};

    bool closed = false;
    // A coroutine that finishes when the sheet closes; closed tells the test when it has.
    auto run = [&]() -> QCoro::Task<> {
        PrinterScreenDeps deps = printerScreenDeps(w.container());
        co_await showPrinterConnectSheet(std::move(deps), &w.window);
        closed = true;
    };
    // Called without awaiting. The sheet is looked up at once, so it must exist by the time run
    // returns.
    auto task = run();
    QDialog *sheet = w.window.findChild<QDialog *>(u"printerConnectSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The sheet takes 78% of the window height, truncated to an int.
    EXPECT_EQ(sheet->height(), int(w.window.height() * 0.78));
    sheet->findChild<QTabBar *>()->setCurrentIndex(1);
    sheet->findChild<QPushButton *>(u"scanBluetooth"_s)->click();
    ASSERT_TRUE(scanStarted(w));
    raiseBleEvent(w, u"scanResults"_s, {{u"results"_s, results}});
    QPushButton *inSheet = w.rowButton(u"bluetoothDeviceRow"_s, u"TM-P20"_s);
    ASSERT_NE(inSheet, nullptr);
    inSheet->click();
    // Connecting from inside the sheet closes it and ends the coroutine.
    ASSERT_TRUE(pollUntil([&] { return closed; }));

    // The page stays after its connection; the sheet's Escape closes it without one.
    w.messages->hideCurrentSnackBar();
    auto *screen = new UnifiedPrinterSettingsScreen(printerScreenDeps(w.container()), &w.window);
    screen->show();
    screen->findChild<QTabBar *>()->setCurrentIndex(1);
    // Cleared so that scanStarted sees this scan's startScan and not the sheet's.
    w.plugins().calls.clear();
    screen->findChild<QPushButton *>(u"scanBluetooth"_s)->click();
    ASSERT_TRUE(scanStarted(w));
    raiseBleEvent(w, u"scanResults"_s, {{u"results"_s, results}});
    QPushButton *connect = w.rowButton(u"bluetoothDeviceRow"_s, u"TM-P20"_s);
    ASSERT_NE(connect, nullptr);
    connect->click();
    ASSERT_TRUE(w.messageIs(u"Connected to TM-P20"_s));
    // The page is still shown after connecting.
    EXPECT_TRUE(screen->isVisible());

    closed = false;
    auto again = run();
    sheet = w.window.findChild<QDialog *>(u"printerConnectSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // Escape closes the sheet without a connection and still ends the coroutine.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(pollUntil([&] { return closed; }));
}
