/*
 * Runs PrinterService and PlatformPrinterService against a private CUPS daemon whose socket queues
 * capture each job's bytes, and against a scripted command runner for the listing-sharing test.
 * The fixture points TMPDIR at its own directory so job files can be counted before and after,
 * sets the print mode to raw, and reads the service from the container after the platform service
 * has been overridden. Tests then connect a queue, print through the service or ConnectedPrinter
 * and check the captured jobs, the error text, whether the queue stays connected and that no job
 * file remains.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <coroutine>
#include <vector>

#include "core/platform/preferences.h"
#include "core/platform/printingplatform.h"
#include "core/state/shopprofile.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/escposformatter.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/receipt.h"
#include "privatecupsd.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Names of the job files in the temp directory; SetUp redirects TMPDIR and QDir::tempPath follows
// it on Unix, so only this test's files show.
QStringList jobFiles()
{
    return QDir(QDir::tempPath()).entryList({u"zembira_*.prn"_s}, QDir::Files);
}

// Text of the exception a task throws, or "no failure" when it completes, so an expected error
// string can be compared whole.
QString failureOf(QCoro::Task<> &&task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return u"no failure"_s;
}

// CUPS tools that know one USB queue, "Counter", whose printer the device listing shows; the
// listing answers only when the test lets it.
class HeldListingCups : public CupsCommandRunner
{
public:
    // Count of lpinfo runs started, used to show that concurrent callers share one listing.
    int listings = 0;
    // The suspended lpinfo run; only one handle is kept, so a second concurrent listing would
    // overwrite it.
    std::coroutine_handle<> held;

    // lpinfo suspends until the test resumes held and then lists the one USB device; a call whose
    // first argument is -v maps Counter to that device, and every other call reports Counter idle.
    // The timeout argument is ignored.
    QCoro::Task<CupsCommandResult> run(QString program, QStringList args, int) override
    {
        if (program == u"lpinfo") {
            ++listings;
            Hold hold{this};
            co_await hold;
            co_return CupsCommandResult{true, false, 0, u"direct usb://Maker/Model?serial=1\n"_s, {}};
        }
        if (args.value(0) == u"-v")
            co_return CupsCommandResult{true, false, 0, u"device for Counter: usb://Maker/Model?serial=1\n"_s, {}};
        co_return CupsCommandResult{true, false, 0, u"printer Counter is idle.\n"_s, {}};
    }

private:
    struct Hold
    {
        HeldListingCups *cups;
        // Always suspends, storing the handle so the test decides when the listing finishes.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { cups->held = h; }
        void await_resume() const noexcept {}
    };
};

class CupsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Job files of this test only: other test processes print at the same time.
        hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        // hadTmp keeps an unset TMPDIR apart from an empty one, so TearDown can restore either
        // exactly.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", jobDir.path().toUtf8());
        START_PRIVATE_CUPSD_OR_SKIP(cupsd);
        platform = std::make_shared<PlatformPrinterService>();
        env.container().overrideWith(platformPrinterServiceProvider, platform);
        service = env.container().read(printerServiceProvider);
        prefs = env.container().read(preferencesProvider);
        await(prefs->ensureLoaded());
        // Every test in this fixture prints in raw mode.
        await(prefs->setString(PrintKeys::printMode, u"raw"_s));
    }

    void TearDown() override
    {
        if (hadTmp)
            qputenv("TMPDIR", oldTmp);
        else
            qunsetenv("TMPDIR");
    }

    // Declared first, so the directory exists before SetUp reads its path and is removed only
    // after the rest of the fixture is destroyed.
    QTemporaryDir jobDir;
    QByteArray oldTmp;
    bool hadTmp = false;
    TestEnv env;
    PrivateCupsd cupsd;
    std::shared_ptr<PlatformPrinterService> platform;
    std::shared_ptr<PrinterService> service;
    std::shared_ptr<Preferences> prefs;
};

} // namespace

TEST_F(CupsTest, EveryKindOfJobArrivesExactly)
{
    PrintSink &sink = cupsd.addSocketQueue(u"Counter"_s);
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Counter"_s)));
    EXPECT_EQ(service->connectedQueue(), u"Counter"_s);
    // Connecting also stores the queue name in preferences under usb_printer_name.
    EXPECT_EQ(env.plugins().preferences.value(u"usb_printer_name"_s).toString(), u"Counter"_s);

    Bill bill;
    bill.id = 3;
    bill.billDateTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    bill.totalAmount = 30;
    bill.paymentMode = u"Cash"_s;
    BillItem tea;
    tea.itemName = u"Tea"_s;
    tea.itemPrice = 15;
    tea.quantity = 2;
    tea.total = 30;
    ShopProfile profile;
    profile.shopName = u"Anand"_s;
    const QStringList footer{u"Thanks"_s, u"Again"_s};
    ReceiptFormatSettings format;

    ReceiptSettings settings;
    settings.currencySymbol = u"$"_s;
    settings.footerLines = footer;
    const QByteArray receipt = formatReceipt(buildReceipt(bill, {tea}, profile, settings), RawReceiptPaper());
    const QByteArray ticket = formatKot(true, {{u"Tea"_s, 2}}, 80, profile, u"T1"_s, QDateTime::currentDateTime());
    // 8193 bytes, one past 8192, beginning with \x1B\x40 so nothing is put in front of it.
    QByteArray large(8193, 'x');
    large[0] = 0x1B;
    large[1] = 0x40;

    const QStringList before = jobFiles();
    await(service->printReceipt(bill, {}, format, {tea}, footer, profile));
    await(service->printRawEscPos(ticket));
    await(service->printRawBytes(EscPos::cashDrawerKickBytes()));
    await(service->printRawBytes(large));
    await(service->printRawBytes(QByteArray()));
    ASSERT_TRUE(sink.waitForJobs(5));
    EXPECT_EQ(sink.jobs().value(0), receipt);
    EXPECT_EQ(sink.jobs().value(1), ticket);
    // The drawer pulse and the empty job gain the \x1B\x40 prefix; the receipt, the ticket and the
    // large block arrive exactly as formatted.
    EXPECT_EQ(sink.jobs().value(2), QByteArray("\x1B\x40", 2) + EscPos::cashDrawerKickBytes());
    EXPECT_EQ(sink.jobs().value(3), large);
    EXPECT_EQ(sink.jobs().value(4), QByteArray("\x1B\x40", 2));
    // The job files written for lpr are all removed once the jobs are sent.
    EXPECT_EQ(jobFiles(), before);
}

TEST_F(CupsTest, RefusedJobsNameTheQueueAndLeaveNoFiles)
{
    cupsd.addSocketQueue(u"Stopped"_s);
    cupsd.setEnabled(u"Stopped"_s, false);
    const QStringList before = jobFiles();

    ASSERT_TRUE(await(service->connectUsbPrinter(u"Stopped"_s)));
    // A disabled queue fails the send with the queue's name in the message.
    EXPECT_EQ(failureOf(service->printRawBytes("\x1B\x40hi")),
              u"Exception: Printer \"Stopped\" is not ready — check the USB connection."_s);
    // A failed send drops the queue until the status holder reopens it.
    EXPECT_FALSE(service->connectedQueue());
    EXPECT_EQ(failureOf(service->printRawBytes("x")), u"Exception: No USB printer connected"_s);

    // A queue that CUPS does not list cannot be connected.
    EXPECT_FALSE(await(service->connectUsbPrinter(u"No Such Queue"_s)));
    EXPECT_FALSE(service->connectedQueue());
    // One removed after its connect: the first print names it.
    cupsd.addSocketQueue(u"Removed"_s);
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Removed"_s)));
    // Deletes the queue while the service still holds it as connected.
    ASSERT_TRUE(PrivateCupsd::runTool(u"lpadmin"_s, {u"-x"_s, u"Removed"_s}));
    EXPECT_EQ(failureOf(service->printRawEscPos("x")), u"Exception: Printer \"Removed\" not found in CUPS."_s);
    EXPECT_TRUE(service->connectedQueue()) << "a ticket's failure keeps the queue";

    // lpr itself refusing the job: its file is gone all the same.
    cupsd.addSocketQueue(u"Rejecting"_s);
    // The queue takes no jobs, so the print command itself fails; only the opening of its message
    // is checked.
    PrivateCupsd::runTool(u"cupsreject"_s, {u"Rejecting"_s});
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Rejecting"_s)));
    EXPECT_TRUE(failureOf(service->printRawBytes("\x1B\x40hi")).startsWith(u"Exception: Print command failed: "_s));
    // Even after the refused command, no job file is left over.
    EXPECT_EQ(jobFiles(), before);

    // The failed raw print has dropped the Rejecting queue, so a receipt now fails for want of any
    // printer.
    EXPECT_EQ(failureOf(service->printReceipt(Bill(), {}, {}, {}, {}, ShopProfile())),
              u"Exception: No printer connected"_s);
}

// Over USB a kitchen ticket that fails leaves the queue open; any other job that fails drops it
// until the status holder reopens it.
TEST_F(CupsTest, AFailedTicketKeepsTheQueueWhereAFailedDrawerPulseDropsIt)
{
    cupsd.addSocketQueue(u"Stopped"_s);
    cupsd.setEnabled(u"Stopped"_s, false);
    auto status = std::make_shared<PrinterStatusNotifier>();
    env.container().overrideWith(printerStatusProvider, status);
    PrinterStatus usb;
    usb.type = PrinterConnectionType::usb;
    usb.isConnected = true;
    status->setState(usb);
    const auto printer = env.container().read(connectedPrinterProvider);
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Stopped"_s)));
    const QString notReady = u"Exception: Printer \"Stopped\" is not ready — check the USB connection."_s;

    // The ticket fails and leaves Stopped connected; the drawer pulse that follows fails the same
    // way but drops it.
    EXPECT_EQ(
        failureOf(printer->printTicket({{u"Tea"_s, 2}}, std::nullopt, [] { return QDateTime::currentDateTime(); })),
        notReady);
    EXPECT_EQ(service->connectedQueue(), u"Stopped"_s);
    EXPECT_EQ(failureOf(printer->kickCashDrawer()), notReady);
    EXPECT_FALSE(service->connectedQueue());
}

TEST_F(CupsTest, DiscoveryMakesQueuesWithTheRealLpadmin)
{
    cupsd.addSocketQueue(u"Network_One"_s);
    // A 130-character maker makes a device that discovery skips; no name comes from it.
    const QString tooLong(130, u'M');
    // The listing holds a non-USB line, a USB device, one with the overlong maker and a repeat of
    // the first, which still yields only one name.
    cupsd.fakeLpinfo({u"network socket"_s, u"direct usb://Maker%20One/Model-80?serial=9"_s,
                      u"direct usb://" + tooLong + u"/X"_s, u"direct usb://Maker%20One/Model-80?serial=9"_s});
    const QStringList names = await(service->getUsbPrinters());
    // The existing queue comes first; the new device is named by its percent-decoded maker and
    // model joined by a space, and its queue is created from that name with spaces and the hyphen
    // turned into underscores.
    EXPECT_EQ(names, (QStringList{u"Network_One"_s, u"Maker One Model-80"_s}));
    QString device;
    ASSERT_TRUE(PrivateCupsd::runTool(u"lpstat"_s, {u"-v"_s, u"Maker_One_Model_80"_s}, &device));
    EXPECT_TRUE(device.contains(u"usb://Maker%20One/Model-80?serial=9"_s)) << device.toStdString();

    // Plugged in by its serial-less listing; gone when the listing no longer shows it; unknown when
    // the listing cannot be had.
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Maker_One_Model_80"_s)), UsbQueuePresence::present);
    // The listing now lacks the serial and still matches, because the comparison ignores the
    // query.
    cupsd.fakeLpinfo({u"direct usb://Maker%20One/Model-80"_s});
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Maker_One_Model_80"_s)), UsbQueuePresence::present);
    cupsd.fakeLpinfo({u"direct usb://Other/Printer"_s});
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Maker_One_Model_80"_s)), UsbQueuePresence::absent);
    // A failing, empty listing leaves the USB queue's presence unknown.
    cupsd.fakeLpinfo({}, 1);
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Maker_One_Model_80"_s)), UsbQueuePresence::unknown);
    // A queue with no USB device is present even while the listing fails; a queue CUPS does not
    // have is absent.
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Network_One"_s)), UsbQueuePresence::present);
    EXPECT_EQ(await(platform->checkUsbQueuePresence(u"Missing"_s)), UsbQueuePresence::absent);
    // Without a listing the USB queue is not known to be unplugged: it is offered beside the
    // network one, for a Connect by hand.
    QStringList offered = await(service->getUsbPrinters());
    // Sorted so the check does not depend on the order the two are offered in.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{u"Maker_One_Model_80"_s, u"Network_One"_s}));
}

TEST(CupsHelpers, QueueNamesAndListings)
{
    EXPECT_EQ(PlatformPrinterService::cupsQueueNameFromDisplayName(u"Maker Model-58"_s), u"Maker_Model_58"_s);
    // Each run of characters other than letters and digits becomes one underscore: the space and
    // opening parenthesis after 80 give one, the closing parenthesis another.
    EXPECT_EQ(PlatformPrinterService::cupsQueueNameFromDisplayName(u"Maker One Model 80 (2)"_s),
              u"Maker_One_Model_80_2_"_s);
    EXPECT_EQ(PlatformPrinterService::cupsQueueNameFromDisplayName(QString()), QString());
    // The serial query is ignored on either side, but the maker and model path must match.
    EXPECT_TRUE(usbUriSeenInLpinfo(u"usb://X/Y?serial=1"_s, u"direct usb://X/Y\n"_s));
    EXPECT_TRUE(usbUriSeenInLpinfo(u"usb://X/Y"_s, u"direct usb://X/Y?serial=1\n"_s));
    EXPECT_FALSE(usbUriSeenInLpinfo(u"usb://X/Z"_s, u"direct usb://X/Y?serial=1\n"_s));
    // The two bytes \x1B\x40 are put in front unless the data already starts with them; a lone
    // \x1B is not enough.
    EXPECT_EQ(ensureEscPosInit(QByteArray("\x1B", 1)), QByteArray("\x1B\x40\x1B", 3));
    EXPECT_EQ(ensureEscPosInit(QByteArray("\x1B\x40z", 3)), QByteArray("\x1B\x40z", 3));
}

// Callers that ask while the device listing runs wait for it and share its answer: each of them
// gets the whole listing, not only the first to wake.
TEST(CupsListing, EveryCallerWaitingOnTheListingGetsIt)
{
    auto cups = std::make_shared<HeldListingCups>();
    PlatformPrinterService platform(cups);
    std::vector<QCoro::Task<UsbQueuePresence>> asked;
    // All three start before any listing completes, because the first suspends inside lpinfo.
    for (int i = 0; i < 3; ++i)
        asked.push_back(platform.checkUsbQueuePresence(u"Counter"_s));
    processEvents();
    ASSERT_TRUE(cups->held);
    // Finishing the single listing must wake all three waiters.
    cups->held.resume();
    for (QCoro::Task<UsbQueuePresence> &presence : asked)
        EXPECT_EQ(await(std::move(presence)), UsbQueuePresence::present);
    // One lpinfo run served the three callers.
    EXPECT_EQ(cups->listings, 1);
}
