#include <gtest/gtest.h>

#include "core/platform/blecentral.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "fakeblecentral.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothmanager.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/printerror.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The sentence a print job failed with for the user; empty when it went through.
QString sentenceOf(QCoro::Task<> &&job)
{
    try {
        await(std::move(job));
    } catch (const PrintError &e) {
        return e.sentence();
    }
    return {};
}
} // namespace

// A ticket and the drawer pulse go to the printer the status names as they start: over Bluetooth
// LE to its device (or the manager's), only while the link is up, and never to a printer of no
// known connection.
TEST(ConnectedPrinter, TicketsAndTheDrawerPulseReachTheStatussBluetoothPrinterOrSayWhyNot)
{
    const QDateTime now(QDate(2025, 3, 5), QTime(10, 0));
    const QList<TicketLine> lines{{u"Masala Dosa"_s, 2}, {u"Tea"_s, 3}};
    const struct
    {
        const char *what;
        PrinterConnectionType type;
        bool statusDevice;
        bool managersDevice;
        bool linkUp;
        QString ticketFailure;
        QString drawerFailure;
    } cases[] = {
        {"no known connection", PrinterConnectionType::none, false, false, true,
         u"Unsupported printer connection for KOT."_s, u"Unsupported printer connection."_s},
        {"no device anywhere", PrinterConnectionType::bluetooth, false, false, true,
         u"Bluetooth printer not available."_s, u"Bluetooth printer not available."_s},
        {"link down", PrinterConnectionType::bluetooth, true, false, false,
         u"Printer is offline. Reconnect in Settings."_s, u"Printer is offline. Reconnect in Settings."_s},
        {"the status's device", PrinterConnectionType::bluetooth, true, false, true, {}, {}},
        {"the manager's device", PrinterConnectionType::bluetooth, false, true, true, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        FakeBleCentral ble(&env.messenger());
        ble.connected = c.linkUp;
        auto status = std::make_shared<PrinterStatusNotifier>();
        env.container().overrideWith(printerStatusProvider, status);
        PrinterStatus shown;
        shown.type = c.type;
        shown.isConnected = true;
        if (c.statusDevice)
            shown.device = ble.device;
        status->setState(shown);
        if (c.managersDevice)
            env.container().read(connectedDeviceProvider)->setState(ble.device);
        const auto printer = env.container().read(connectedPrinterProvider);

        EXPECT_EQ(sentenceOf(printer->printTicket(lines, u"T3"_s, [now] { return now; })), c.ticketFailure);
        const auto profiles = env.container().read(shopProfileProvider);
        const QByteArray ticket = formatKot(true, lines, 80, profiles->state(), u"T3"_s, now);
        EXPECT_EQ(ble.received, c.ticketFailure.isEmpty() ? ticket : QByteArray());

        ble.received.clear();
        EXPECT_EQ(sentenceOf(printer->kickCashDrawer()), c.drawerFailure);
        EXPECT_EQ(ble.received, c.drawerFailure.isEmpty() ? EscPos::cashDrawerKickBytes() : QByteArray());
    }
}

// The test page over Bluetooth LE is the bytes its source gives, written whole to the status's
// device: the wiring's source is the printer service's page, and a printer with no USB service at
// all still prints its own.
TEST(ConnectedPrinter, TheBluetoothTestPageIsWhatItsSourceGivesWithOrWithoutTheUsbService)
{
    TestEnv env;
    FakeBleCentral ble(&env.messenger());
    ble.connected = true;
    PrinterStatus bluetooth;
    bluetooth.type = PrinterConnectionType::bluetooth;
    bluetooth.isConnected = true;
    bluetooth.device = ble.device;

    const QDateTime now(QDate(2025, 3, 5), QTime(9, 5));
    const auto service =
        std::make_shared<PrinterService>(env.container().read(platformPrinterServiceProvider),
                                         env.container().read(preferencesProvider), [now] { return now; });
    env.container().overrideWith(printerServiceProvider, service);
    const QByteArray servicePage = await(service->getDemoReceiptBytes());
    ASSERT_FALSE(servicePage.isEmpty());
    EXPECT_TRUE(await(env.container().read(connectedPrinterProvider)->printTestPage(bluetooth)));
    EXPECT_EQ(ble.received, servicePage);

    ble.received.clear();
    ConnectedPrinterDeps own;
    own.central = env.container().read(bleCentralProvider);
    own.bluetooth = env.container().read(bluetoothPrinterProvider);
    own.testPageBytes = []() -> QCoro::Task<QByteArray> { co_return QByteArrayLiteral("\x1B@page\n"); };
    ConnectedPrinter withoutUsb(std::move(own));
    EXPECT_TRUE(await(withoutUsb.printTestPage(bluetooth)));
    EXPECT_EQ(ble.received, QByteArrayLiteral("\x1B@page\n"));
}
