// Printing's two costly roads. Bluetooth LE: receipts of 3 KB (raw text) and 80 KB (raster) sent
// to a simulated printer whose link spends a fixed time on each write, at three MTUs and in both
// write modes; the counters give the writes, the bytes and the time over writes × per-write time.
// Strict raster: a 40-line 80 mm receipt from the bill to framed bytes ("ours"), beside painting the
// same rows onto a 576-dot image ("bare"); and the pixel stage alone beside the same painting.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "benchutil.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/blecentral.h"
#include "core/platform/printingplatform.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "core/state/shopprofile.h"
#include "fakeblecentral.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/pdfreceiptgenerator.h"
#include "host/plugins/printing/printingplugin.h"

using namespace Qt::Literals::StringLiterals;

void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}

namespace {

constexpr int kWriteMs = 2;

void BleTransfer(benchmark::State &state)
{
    const int size = int(state.range(0));
    const int mtu = int(state.range(1));
    const bool withoutResponse = state.range(2) != 0;
    BinaryMessenger messenger;
    FakeBleCentral fake(&messenger);
    fake.connected = true;
    fake.mtu = mtu;
    fake.writeDelayMs = kWriteMs;
    fake.serialLink = true;
    fake.services = {{u"svc"_s, {{u"c"_s, !withoutResponse, withoutResponse}}}};
    auto central = std::make_shared<BleCentral>(&messenger);
    BluetoothPrinter printer(central, nullptr);
    const QByteArray data(size, 'x');
    size_t writes = 0;
    for (auto _ : state) {
        fake.writes.clear();
        fake.received.clear();
        awaitTask(printer.sendRawBytes(fake.device, data));
        writes = fake.writes.size();
        if (fake.received != data)
            state.SkipWithError("bytes differ");
    }
    const int chunk = std::min(mtu - 3, 509);
    state.counters["writes"] = double(writes);
    state.counters["expected_writes"] = double((size + chunk - 1) / chunk);
    state.counters["bytes"] = double(fake.received.size());
    state.counters["writes_x_ms"] = double(writes * kWriteMs);
}
BENCHMARK(BleTransfer)
    ->ArgsProduct({{3 * 1024, 80 * 1024}, {185, 247, 517}, {0, 1}})
    ->ArgNames({"bytes", "mtu", "noResponse"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

Bill fortyLineBill(QList<BillItem> &items)
{
    Bill bill;
    bill.id = 1;
    bill.billDateTime = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
    bill.paymentMode = u"Cash"_s;
    for (int i = 0; i < 40; ++i) {
        BillItem line;
        line.itemName = u"Item number %1 मसाला"_s.arg(i + 1);
        line.itemPrice = 10 + i;
        line.quantity = 1 + i % 3;
        line.total = line.itemPrice * line.quantity;
        bill.totalAmount += line.total;
        items.append(line);
    }
    return bill;
}

PdfReceiptGenerator::ReceiptInput receiptInput()
{
    PdfReceiptGenerator::ReceiptInput in;
    in.currencySymbol = u"₹"_s;
    in.footerLines = {u"Thank you for visiting!"_s, u"Please come again"_s};
    return in;
}

// The same rows painted straight onto a roll-wide image: the floor any raster path stands on.
QImage paintDirect(const Bill &bill, const QList<BillItem> &items)
{
    QImage image(576, 60 + 40 * 28 + 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font;
    font.setFamilies({u"Noto Sans"_s, u"Noto Sans Devanagari"_s});
    font.setPixelSize(28);
    p.setFont(font);
    int y = 30;
    p.drawText(QRect(0, 0, 576, 30), Qt::AlignHCenter, u"POS Zembira Store"_s);
    for (const BillItem &line : items) {
        p.drawText(QRect(0, y, 360, 28), Qt::AlignLeft, line.itemName);
        p.drawText(QRect(360, y, 216, 28), Qt::AlignRight, u"₹"_s + QString::number(line.total, 'f', 2));
        y += 28;
    }
    p.fillRect(QRect(0, y, 576, 2), Qt::black);
    p.drawText(QRect(0, y + 4, 576, 40), Qt::AlignRight, u"₹"_s + QString::number(bill.totalAmount, 'f', 2));
    p.end();
    return image;
}

struct StrictWorld
{
    StrictWorld() { bill = fortyLineBill(items); }
    BinaryMessenger messenger;
    PrintingPlugin plugin{&messenger};
    PrintingPlatform platform{&messenger};
    QList<BillItem> items;
    Bill bill;
    ShopProfile profile;
};

void StrictReceiptOurs(benchmark::State &state)
{
    StrictWorld w;
    for (auto _ : state) {
        const QByteArray pdf = PdfReceiptGenerator::generateReceipt(w.bill, w.items, w.profile, receiptInput());
        benchmark::DoNotOptimize(awaitTask(ImagePrinter::pdfToEscPosImage(w.platform, pdf, 576, true)));
    }
}

void StrictPaintBare(benchmark::State &state)
{
    StrictWorld w;
    for (auto _ : state)
        benchmark::DoNotOptimize(paintDirect(w.bill, w.items));
}

void StrictPixelsOurs(benchmark::State &state)
{
    StrictWorld w;
    const QByteArray pdf = PdfReceiptGenerator::generateReceipt(w.bill, w.items, w.profile, receiptInput());
    const QList<QImage> pages = awaitTask(w.platform.rasterizePdf(pdf, 576));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagePrinter::processPages(pages, 576, true));
}

void StrictPdfOnly(benchmark::State &state)
{
    StrictWorld w;
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfReceiptGenerator::generateReceipt(w.bill, w.items, w.profile, receiptInput()));
}

void StrictRenderOnly(benchmark::State &state)
{
    StrictWorld w;
    const QByteArray pdf = PdfReceiptGenerator::generateReceipt(w.bill, w.items, w.profile, receiptInput());
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(w.platform.rasterizePdf(pdf, 576)));
}

BENCHMARK(StrictPdfOnly)->Name("StrictPart/drawPdf")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StrictRenderOnly)->Name("StrictPart/renderPage")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StrictReceiptOurs)->Name("StrictReceipt40Lines/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StrictPaintBare)->Name("StrictReceipt40Lines/bare")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StrictPixelsOurs)->Name("StrictPixelStage/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StrictPaintBare)->Name("StrictPixelStage/bare")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
