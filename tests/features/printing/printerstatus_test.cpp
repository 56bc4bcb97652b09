/*
 * Tests the USB printer path against a private CUPS daemon: a saved queue restored at start, quick
 * pay receipts in raw and strict modes, a stopped queue's failure message, and presence probes
 * that end or keep a session. UsbPrinterTest builds a shop on a real database with fake printers
 * off and swaps the printing channel's plugin for a PrintingPlugin on the same messenger.
 * savePrinter stores the queue, and startStatus builds a PrinterStatusNotifier and installs it as
 * the provider, so sales and the test see one status. The last test checks trackPrintJob's
 * activity text on a bare notifier.
 */
#include <gtest/gtest.h>

#include "core/database/appdatabase.h"
#include "core/platform/channels.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "features/billing/domain/billingclock.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/completesale.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receipt.h"
#include "host/plugins/printing/printingplugin.h"
#include "printingdeps.h"
#include "privatecupsd.h"
#include "testshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One message shown to the cashier during a sale, kept in the order RecordingHost received it.
struct Message
{
    QString text;
    SaleMessageKind kind;
};

// A SaleHost that records every message so quickPay can return the latest one, which is the print
// job's outcome.
struct RecordingHost : SaleHost
{
    std::vector<Message> messages;
    // Always agreeing lets a sale be stored even while no printer is connected, as the
    // stopped-queue case needs.
    QCoro::Task<bool> confirmSaveWithoutPrinter() override { co_return true; }
    void showMessage(const QString &text, SaleMessageKind kind) override { messages.push_back({text, kind}); }
};

// A shop on a real database whose printer is a queue of a private CUPS daemon. Timers are off:
// the tests run the poll and the probe themselves.
class UsbPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips the whole test when the private daemon cannot be started, before any shop setup
        // runs.
        START_PRIVATE_CUPSD_OR_SKIP(cupsd);
        // The sales here add the same item one after the other to the one open bill; a clock that
        // moves a second at each look keeps them clear of the 250 ms repeat guard.
        auto clock = std::make_shared<BillingClock>();
        // The mutable capture advances its own copy on each call, so three reads give start plus 1
        // s, 2 s and 3 s, never the same instant twice.
        clock->now = [t = QDateTime::currentDateTime()]() mutable { return t = t.addSecs(1); };
        env.container().overrideWith(billingClockProvider, clock);
        // The channel is emptied here so the PrintingPlugin built on the same messenger renders
        // the print jobs.
        env.plugins().unregister(Channels::printing);
        renderer = std::make_unique<PrintingPlugin>(&env.messenger());
        prefs = env.container().read(preferencesProvider);
        // Preferences are loaded once up front so the awaited setters in each test write to a
        // loaded store.
        await(prefs->ensureLoaded());
    }

    // Writes the printer type, name and id, the saved printer a later startStatus is expected to
    // restore.
    void savePrinter(const QString &queue)
    {
        await(prefs->setInt(PrinterStatusKeys::type, 2));
        await(prefs->setString(PrinterStatusKeys::name, queue));
        await(prefs->setString(PrinterStatusKeys::id, queue));
    }

    std::shared_ptr<PrinterStatusNotifier> startStatus()
    {
        // The notifier gets the container's own dependencies, then replaces the provider, so sales
        // read this same instance and its printActivity.
        auto status = std::make_shared<PrinterStatusNotifier>(printerStatusDeps(env.container()),
                                                              PrinterStatusTiming{0, 0, 4000});
        env.container().overrideWith(printerStatusProvider, status);
        return status;
    }

    // Items here sell without a stock limit.
    Item addItem(const QString &name, double price) { return env.addItem(name, price, {.unlimited = true}); }

    // Quick pay of one tea; waits for the print job's own message.
    Message quickPay(const Item &item)
    {
        // The item goes into the one open bill through the controller; completeSale then settles
        // that bill with the quick pay policy.
        env.container().read(billingControllerProvider)->addItem(item);
        auto host = std::make_shared<RecordingHost>();
        SaleRequest request;
        request.paymentMethod = u"Cash"_s;
        // The outcome message comes after completeSale returns, hence the poll; on timeout the
        // expectation fails and an empty Message is returned rather than reading an empty vector.
        await(completeSale(saleServicesOf(env.container()), SalePolicy::quickPay(), host, request));
        EXPECT_TRUE(pollUntil([&] { return !host->messages.empty(); }));
        return host->messages.empty() ? Message{} : host->messages.back();
    }

    // Fake printers are off so print jobs reach the private daemon's queues.
    TestShop env{{.standingClock = false, .fakePrinters = false}};
    PrivateCupsd cupsd;
    std::unique_ptr<PrintingPlugin> renderer;
    std::shared_ptr<Preferences> prefs;
};

} // namespace

TEST_F(UsbPrinterTest, RestoredPrinterPrintsQuickPaySalesAndSurvivesAStoppedQueue)
{
    // A socket queue hands each job's bytes to the sink, which the test compares byte for byte.
    PrintSink &sink = cupsd.addSocketQueue(u"Counter"_s);
    savePrinter(u"Counter"_s);
    await(prefs->setString(PrintKeys::printMode, u"raw"_s));
    auto status = startStatus();
    // The saved printer connects with no connect call, only from the stored preferences.
    ASSERT_TRUE(pollUntil([&] { return status->state().isConnected; }));
    EXPECT_EQ(status->state().type, PrinterConnectionType::usb);
    EXPECT_EQ(status->state().savedId, u"Counter"_s);

    const Item tea = addItem(u"Tea"_s, 15);
    Message m = quickPay(tea);
    EXPECT_EQ(m.text, u"Printed successfully"_s);
    ASSERT_TRUE(sink.waitForJobs(1));
    const QList<Bill> sold = env.bills();
    ASSERT_EQ(sold.size(), 1);
    // Reads back the stored rows of the single bill so the expected receipt is built from the same
    // items that were sold.
    const auto stored = await(env.db->run([id = sold[0].id](Connection &c) {
        return c.billItems().select().where(Where(u"\"bill_id\" = ?"_s, id)).get();
    }));
    ReceiptSettings settings;
    settings.currencySymbol = u"$"_s;
    settings.footerLines = resolveReceiptFooterLines(ShopProfile());
    settings.format = ReceiptFormatSettings::fromProfile(env.container().read(shopProfileProvider)->state());
    const Receipt receipt = buildReceipt(sold[0], stored, env.container().read(shopProfileProvider)->state(), settings);
    // In raw mode the first job must equal the formatted receipt exactly.
    EXPECT_EQ(sink.jobs()[0], formatReceipt(receipt, RawReceiptPaper()));
    EXPECT_EQ(status->state().printActivity, u"Print complete"_s);

    // Strict mode: a framed raster of the bill.
    await(prefs->setString(PrintKeys::printMode, u"strict"_s));
    EXPECT_EQ(quickPay(tea).text, u"Printed successfully"_s);
    ASSERT_TRUE(sink.waitForJobs(2));
    // Strict jobs are checked only at their fixed opening and closing bytes; the raster between
    // depends on rendering.
    EXPECT_TRUE(sink.jobs()[1].startsWith(QByteArray::fromHex("1B40 1D763000 4800")));
    EXPECT_TRUE(sink.jobs()[1].endsWith(QByteArray::fromHex("1B32 1B6405 1D5601")));

    // A stopped queue: the sale is stored once and the cashier reads why nothing printed.
    cupsd.setEnabled(u"Counter"_s, false);
    m = quickPay(tea);
    // The daemon's not-ready error reaches the cashier with its queue name, tagged as a print
    // failure.
    EXPECT_EQ(m.text, u"Print failed: Exception: Printer \"Counter\" is not ready — check the USB connection."_s);
    EXPECT_EQ(m.kind, SaleMessageKind::printFailure);
    // Three bills: the raw sale, the strict sale and this one, so a failed print still stores the
    // sale once.
    EXPECT_EQ(env.bills().size(), 3);
    EXPECT_EQ(status->state().printActivity, u"Print failed"_s);

    // Started again, the next sale prints.
    cupsd.setEnabled(u"Counter"_s, true);
    EXPECT_EQ(quickPay(tea).text, u"Printed successfully"_s);
    EXPECT_TRUE(sink.waitForJobs(3));
    // The fourth bill, printed as the third job once the queue is enabled again.
    EXPECT_EQ(env.bills().size(), 4);
}

TEST_F(UsbPrinterTest, TwoAbsentProbesEndTheSessionAndUnknownResetsTheCount)
{
    cupsd.addQueue(u"Desk"_s, u"usb://Maker/Desk80?serial=7"_s);
    cupsd.fakeLpinfo({u"direct usb://Maker/Desk80"_s});
    savePrinter(u"Desk"_s);
    auto status = startStatus();
    ASSERT_TRUE(pollUntil([&] { return status->state().isConnected && !status->probeRunning(); }));
    auto service = env.container().read(printerServiceProvider);

    cupsd.fakeLpinfo({u"direct usb://Other/Printer"_s});
    await(status->verifyUsbStillConnected());
    // One absent probe only counts; the session stays connected.
    EXPECT_EQ(status->usbAbsentStreak(), 1);
    EXPECT_TRUE(status->state().isConnected);
    // An empty listing with exit status 1 gives unknown presence, which resets the streak to 0, so
    // absences must come back to back.
    cupsd.fakeLpinfo({}, 1); // the listing cannot be had: unknown
    await(status->verifyUsbStillConnected());
    EXPECT_EQ(status->usbAbsentStreak(), 0);
    cupsd.fakeLpinfo({u"direct usb://Other/Printer"_s});
    await(status->verifyUsbStillConnected());
    // The second absent probe in a row ends the session: status back to default and no queue in
    // the service, but the saved id stays for a later reconnect.
    await(status->verifyUsbStillConnected());
    EXPECT_EQ(status->state(), PrinterStatus{});
    EXPECT_FALSE(service->connectedQueue());
    EXPECT_EQ(env.plugins().preferences.value(PrinterStatusKeys::id).toString(), u"Desk"_s);

    // Plugged in again: the poll connects it.
    cupsd.fakeLpinfo({u"direct usb://Maker/Desk80?serial=7"_s});
    // With the device listed again, one poll tick reconnects it without the user.
    await(status->autoConnectPollTick());
    EXPECT_TRUE(status->state().isConnected);
    ASSERT_TRUE(pollUntil([&] { return !status->probeRunning(); }));

    // With automatic connection off, a user disconnect stays disconnected.
    await(prefs->setBool(PrintKeys::usbAutoConnect, false));
    // With automatic connection off, a tick after a disconnect leaves it disconnected.
    await(status->disconnect());
    await(status->autoConnectPollTick());
    EXPECT_FALSE(status->state().isConnected);
}

TEST_F(UsbPrinterTest, AUserDisconnectStandsUntilTheUserConnectsAgain)
{
    cupsd.addQueue(u"Desk"_s, u"usb://Maker/Desk80?serial=7"_s);
    cupsd.fakeLpinfo({u"direct usb://Maker/Desk80?serial=7"_s});
    savePrinter(u"Desk"_s);
    auto status = startStatus();
    ASSERT_TRUE(pollUntil([&] { return status->state().isConnected && !status->probeRunning(); }));
    auto service = env.container().read(printerServiceProvider);

    // Plugged in, saved, auto-connect on: the poll, a panel's scan and the switch leave it alone.
    await(status->disconnectByUser());
    EXPECT_EQ(status->state(), PrinterStatus{});
    for (int tick = 0; tick < 3; ++tick)
        await(status->autoConnectPollTick());
    await(status->tryAutoConnectUsb());
    await(env.container().read(usbAutoConnectProvider)->setEnabled(true));
    EXPECT_FALSE(status->state().isConnected);
    EXPECT_FALSE(service->connectedQueue());

    // The user connects again: from then on an unplugged session comes back by itself.
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Desk"_s)));
    status->connectUSB(u"Desk"_s, u"Desk"_s);
    ASSERT_TRUE(pollUntil([&] { return !status->probeRunning(); }));
    cupsd.fakeLpinfo({u"direct usb://Other/Printer"_s});
    await(status->verifyUsbStillConnected());
    await(status->verifyUsbStillConnected());
    EXPECT_FALSE(status->state().isConnected);
    cupsd.fakeLpinfo({u"direct usb://Maker/Desk80?serial=7"_s});
    await(status->autoConnectPollTick());
    EXPECT_TRUE(status->state().isConnected);
    ASSERT_TRUE(pollUntil([&] { return !status->probeRunning(); }));
}

TEST_F(UsbPrinterTest, WithoutTheDeviceListingTheSavedPrinterWaitsForConnect)
{
    // lpinfo refused (no CUPS administration rights): the presence is unknown, so neither the
    // start nor the poll connects, and neither ends a session the user opened.
    cupsd.addQueue(u"Desk"_s, u"usb://Maker/Desk80?serial=7"_s);
    // The listing fails with exit status 1, so presence can only be unknown.
    cupsd.fakeLpinfo({}, 1);
    savePrinter(u"Desk"_s);
    auto platform = env.container().read(platformPrinterServiceProvider);
    // Unknown is neither present nor absent, so the start and the poll below must not connect.
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Desk"_s)), UsbQueuePresence::unknown);
    auto status = startStatus();
    for (int tick = 0; tick < 2; ++tick)
        await(status->autoConnectPollTick());
    EXPECT_FALSE(status->state().isConnected);

    // The USB tab still offers it, and Connect opens it.
    auto service = env.container().read(printerServiceProvider);
    // The USB tab's list still includes the saved queue even though the listing is refused.
    EXPECT_EQ(await(service->getUsbPrinters()), QStringList{u"Desk"_s});
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Desk"_s)));
    status->connectUSB(u"Desk"_s, u"Desk"_s);
    ASSERT_TRUE(pollUntil([&] { return !status->probeRunning(); }));
    // Three probes with unknown presence keep the user's session and never raise the absent
    // streak.
    for (int probe = 0; probe < 3; ++probe)
        await(status->verifyUsbStillConnected());
    EXPECT_TRUE(status->state().isConnected);
    EXPECT_EQ(status->usbAbsentStreak(), 0);
}

TEST(PrinterStatusHolder, TrackPrintJobShowsTheOutcome)
{
    // A notifier built without arguments; connectUSB marks it connected so the job's effect on the
    // connection can be checked.
    PrinterStatusNotifier status;
    status.connectUSB(u"Q"_s, u"Q"_s);
    std::optional<QString> during;
    // The job reads the state while it runs, catching the activity text set before the job starts.
    await(status.trackPrintJob([&]() -> QCoro::Task<> {
        during = status.state().printActivity;
        co_return;
    }));
    EXPECT_EQ(during, u"Printing receipt…"_s);
    EXPECT_EQ(status.state().printActivity, u"Print complete"_s);
    EXPECT_FALSE(status.state().isPrinting);
    // A throwing job with its own label: the exception reaches the caller, the activity ends as
    // failed and the connection stays.
    EXPECT_THROW(await(status.trackPrintJob(
                     []() -> QCoro::Task<> {
                         throw std::runtime_error("jammed");
                         co_return;
                     },
                     u"Opening cash drawer…"_s)),
                 std::runtime_error);
    EXPECT_EQ(status.state().printActivity, u"Print failed"_s);
    EXPECT_TRUE(status.state().isConnected);
}
