/*
 * Drives LabelPrintDialog end to end against a private CUPS daemon with one socket-backed queue,
 * so the bytes that reach the queue can be inspected. The host's PrintingPlugin replaces the test
 * environment's printing channel, and the platform printer service is the real one. The USB queue
 * is connected both on the printer service and on the status holder before the dialog is built.
 * The test clicks the quantity button once and then Print, and waits for the dialog's message and
 * the captured job.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "app/screendeps.h"
#include "core/platform/channels.h"
#include "envvarguard.h"
#include "features/inventory/presentation/labels/labelprintdialog.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/printerservice.h"
#include "features/printing/domain/printerstatus.h"
#include "host/plugins/printing/printingplugin.h"
#include "privatecupsd.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

TEST(LabelDialogPrinting, TheChosenCopiesReachTheConnectedUsbQueue)
{
    PrivateCupsd cupsd;
    START_PRIVATE_CUPSD_OR_SKIP(cupsd);
    PrintSink &sink = cupsd.addSocketQueue(u"Labels"_s);
    TestEnv env;
    // TMPDIR points at the environment's data directory for as long as the guard lives.
    EnvVarGuard tmp("TMPDIR", env.dataDir().toUtf8());
    // The host's own rasteriser behind the printing channel, the real CUPS transport, and a status
    // holder that only records the connection.
    env.plugins().unregister(Channels::printing);
    PrintingPlugin rasteriser(&env.messenger());
    env.container().overrideWith(platformPrinterServiceProvider, std::make_shared<PlatformPrinterService>());
    env.container().overrideWith(printerStatusProvider, std::make_shared<PrinterStatusNotifier>());
    ASSERT_TRUE(await(env.container().read(printerServiceProvider)->connectUsbPrinter(u"Labels"_s)));
    env.container().read(printerStatusProvider)->connectUSB(u"Labels"_s, u"Labels"_s);

    Item tea;
    tea.id = 1;
    tea.name = u"Tea"_s;
    tea.price = 49.5;
    tea.code = u"T-1"_s;
    LabelPrintDialog dialog(labelPrintDeps(env.container()), tea);
    dialog.show();
    QStringList messages;
    QObject::connect(&dialog, &LabelPrintDialog::messageShown, [&](const QString &m) { messages << m; });
    // One click on plus brings the copy count to the 2 that the message and the job check below
    // expect.
    dialog.findChild<QToolButton *>(u"labelQtyPlus"_s)->click();
    dialog.findChild<QPushButton *>(u"labelPrintButton"_s)->click();
    // Printing finishes asynchronously, so the dialog's message is what marks the run as done,
    // with up to 30 seconds allowed.
    ASSERT_TRUE(pollUntil([&] { return !messages.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(messages, QStringList{u"2 labels sent to printer"_s});
    ASSERT_TRUE(sink.waitForJobs(1));
    const QByteArray job = sink.jobs().first();
    EXPECT_EQ(job.count(QByteArray("\x1D\x76\x30", 3)), 2); // one raster image per label
    EXPECT_TRUE(job.endsWith(buildReceiptCutSequence(true)));
}
