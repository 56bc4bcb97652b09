/*
 * Exercises LabelPrintService::printLabels against three destinations: the print dialog reached
 * over the printing channel when no thermal printer is usable, a USB queue on a private CUPS
 * daemon, and a fake Bluetooth central. printerWith builds a ConnectedPrinter whose USB service is
 * whatever the test passes in, and printTea prints a medium Code 128 label for one fixed item.
 * Each case builds its own TestEnv, so recorded channel calls and overridden providers do not
 * carry over between runs.
 */
#include <gtest/gtest.h>

#include "core/platform/channels.h"
#include "core/platform/preferences.h"
#include "core/platform/printingplatform.h"
#include "envvarguard.h"
#include "fakeblecentral.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/labelprintservice.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/printing/domain/printsettings.h"
#include "host/plugins/printing/printingplugin.h"
#include "pdfreadback.h"
#include "privatecupsd.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The connected printer with the given USB service (none: no service in place).
std::shared_ptr<ConnectedPrinter> printerWith(TestEnv &env, std::shared_ptr<PrinterService> usb)
{
    ConnectedPrinterDeps deps;
    // Live is given a lambda that returns the captured pointer, so passing nullptr leaves the
    // printer with no USB service to use.
    deps.usbService = Live<PrinterService>([usb] { return usb; });
    deps.bluetooth = env.container().read(bluetoothPrinterProvider);
    return std::make_shared<ConnectedPrinter>(std::move(deps));
}

QCoro::Task<LabelPrintOutcome> printTea(TestEnv &env, PrinterStatus status, std::shared_ptr<PrinterService> usb,
                                        int copies = 3)
{
    return LabelPrintService::printLabels(u"Tea"_s, 49.5, u"T-1"_s, LabelSize::medium, LabelBarcodeType::code128,
                                          u"₹"_s, copies, std::move(status), printerWith(env, std::move(usb)),
                                          env.container().read(printingPlatformProvider));
}
} // namespace

TEST(LabelPrinting, WithoutAThermalPrinterTheLabelGoesToThePrintDialog)
{
    // No printer, a USB status without a service, a Bluetooth status without a device.
    PrinterStatus usbOnly;
    usbOnly.type = PrinterConnectionType::usb;
    usbOnly.isConnected = true;
    PrinterStatus bleOnly;
    bleOnly.type = PrinterConnectionType::bluetooth;
    bleOnly.isConnected = true;
    // Each status ends up on the dialog path: the default one is not connected, and the other two
    // claim a connection with no service or device behind it.
    for (const PrinterStatus &status : {PrinterStatus(), usbOnly, bleOnly}) {
        TestEnv env;
        EXPECT_EQ(await(printTea(env, status, nullptr)), LabelPrintOutcome::sent);
        // The user cancels the dialog: nothing printed, and the caller is told so.
        env.plugins().printDialogPrints = false;
        EXPECT_EQ(await(printTea(env, status, nullptr)), LabelPrintOutcome::cancelled);
        const auto calls = env.plugins().callsOn(Channels::printing);
        // There is one layoutPdf call per run, and the arguments of the first are checked.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls.front().method, u"layoutPdf"_s);
        const QVariantMap args = calls.front().arguments.toMap();
        EXPECT_EQ(args.value(u"name"_s).toString(), u"Label - Tea"_s);
        // 60 × 40 mm at 72 points per inch is 170.08 × 113.39 points, the medium label size.
        EXPECT_NEAR(args.value(u"width"_s).toDouble(), 170.08, 0.01);
        EXPECT_NEAR(args.value(u"height"_s).toDouble(), 113.39, 0.01);
        const PdfReadback pdf(args.value(u"pdf"_s).toByteArray());
        // Three copies arrive as a single three-page PDF.
        EXPECT_EQ(pdf.pages, 3);
    }
}

TEST(LabelPrinting, ThreeCopiesReachAUsbPrinterAsOneRasterStreamWithOneCut)
{
    PrivateCupsd cupsd;
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    PrintSink &sink = cupsd.addSocketQueue(u"Labels"_s);
    TestEnv env;
    EnvVarGuard tmp("TMPDIR", env.dataDir().toUtf8());
    // The host's own rasteriser behind the printing channel.
    env.plugins().unregister(Channels::printing);
    // Built on the test environment's messenger, it answers the printing channel in place of the
    // unregistered fake.
    PrintingPlugin rasteriser(&env.messenger());
    env.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    auto service = env.container().read(printerServiceProvider);
    ASSERT_TRUE(await(service->connectUsbPrinter(u"Labels"_s)));
    PrinterStatus status;
    status.type = PrinterConnectionType::usb;
    status.isConnected = true;

    EXPECT_EQ(await(printTea(env, status, service)), LabelPrintOutcome::sent);
    ASSERT_TRUE(sink.waitForJobs(1));
    const QByteArray job = sink.jobs().first();
    // The job opens with the fixed byte prefix checked here, holds one raster image per copy, and
    // ends with a single cut rather than one cut per label.
    EXPECT_TRUE(job.startsWith("\x1B\x40"));
    EXPECT_EQ(job.count(QByteArray("\x1D\x76\x30", 3)), 3); // one raster image per page
    EXPECT_EQ(job.count(buildReceiptCutSequence(true)), 1);
    EXPECT_TRUE(job.endsWith(buildReceiptCutSequence(true)));

    // Data a symbol cannot carry: the encoder's sentence, and nothing sent.
    std::string error;
    try {
        // Devanagari text in the code cannot be encoded as Code 128, so building the raster throws
        // the encoder's message before anything is submitted.
        await(LabelPrintService::printLabels(u"Tea"_s, 1, u"चाय"_s, LabelSize::small, LabelBarcodeType::code128, u"₹"_s,
                                             1, status, printerWith(env, service),
                                             env.container().read(printingPlatformProvider)));
    } catch (const std::exception &e) {
        error = e.what();
    }
    EXPECT_NE(error.find("Invalid character"), std::string::npos) << error;
    // The queue still holds only the first job, so the failing run sent nothing.
    EXPECT_EQ(sink.jobs().size(), 1);
}

TEST(LabelPrinting, ARunReachesTheBluetoothPrinterItsStatusNamedWhateverTheHolderShowsLater)
{
    // The holder's printer when the labels are sent, after the run took its status.
    PrinterStatus usbNow;
    usbNow.type = PrinterConnectionType::usb;
    usbNow.isConnected = true;
    // Both holder states disagree with the run's Bluetooth status: one is empty, and the other is
    // a USB status that would route the labels elsewhere if it were consulted.
    for (const PrinterStatus &holder : {PrinterStatus(), usbNow}) {
        TestEnv env;
        FakeBleCentral ble(&env.messenger());
        ble.connected = true;
        env.container().overrideWith(printerStatusProvider, std::make_shared<PrinterStatusNotifier>());
        env.container().read(printerStatusProvider)->setState(holder);
        PrinterStatus run;
        run.type = PrinterConnectionType::bluetooth;
        run.isConnected = true;
        run.device = ble.device;

        const auto printer = env.container().read(connectedPrinterProvider);
        EXPECT_EQ(await(LabelPrintService::printLabels(u"Tea"_s, 49.5, u"T-1"_s, LabelSize::medium,
                                                       LabelBarcodeType::code128, u"₹"_s, 2, run, printer,
                                                       env.container().read(printingPlatformProvider))),
                  LabelPrintOutcome::sent);
        // The expected bytes are rendered separately for the same item, size, symbology and two
        // copies, so the comparison checks that the Bluetooth device received exactly the thermal
        // label stream.
        const QByteArray labels = await(LabelPrintService::thermalLabels(u"Tea"_s, 49.5, u"T-1"_s, LabelSize::medium,
                                                                         LabelBarcodeType::code128, u"₹"_s, 2));
        EXPECT_EQ(ble.received, labels);
        // No call reached the printing channel, so neither the dialog path nor the USB path was
        // taken.
        EXPECT_TRUE(env.plugins().callsOn(Channels::printing).empty());
    }
}
