// Printing's costly roads. Bluetooth LE: receipts of 3 KB (raw text) and 80 KB (raster) sent
// to a simulated printer whose link spends a fixed time on each write, at three MTUs and in both
// write modes; the counters give the writes, the bytes and the time over writes × per-write time.
// Strict raster: a 40-line 80 mm receipt from the bill to framed bytes as the printer service builds
// it, over the host's preference plug-in on a real preferences.json ("ours"), beside the same rows
// painted with plain Qt onto a 576-dot image and packed by a plain loop ("bare"). Thermal labels:
// one and ten copies as framed bytes ("ours") beside zint and plain Qt painting and packing the
// label once and repeating it for the copies ("bare"), as ours does. The PDF road the two took
// before ("pdfRoad") is kept for comparison.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <zint.h>

#include <cmath>

#include "benchutil.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/blecentral.h"
#include "core/platform/printingplatform.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "fakeblecentral.h"
#include "features/printing/domain/bluetoothprinter.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/labelprintservice.h"
#include "features/printing/domain/pdfreceiptgenerator.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receipt.h"
#include "features/printing/domain/receiptbytes.h"
#include "host/plugins/preferences/preferencesplugin.h"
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

const QStringList kFooter{u"Thank you for visiting!"_s, u"Please come again"_s};

// The receipt as a user's run builds it: the host's preference plug-in over a real
// preferences.json saying strict, 80 mm, auto-cut; the default shop profile and format.
struct StrictWorld
{
    StrictWorld()
        : prefsPlugin(&messenger, dir.filePath(u"preferences.json"_s)), prefs(std::make_shared<Preferences>(&messenger))
    {
        bill = fortyLineBill(items);
        awaitTask(prefs->ensureLoaded());
        awaitTask(prefs->setString(PrintKeys::printMode, u"strict"_s));
        awaitTask(prefs->setInt(PrintKeys::paperWidthMm, 80));
        awaitTask(prefs->setBool(PrintKeys::autoCut, true));
        awaitTask(prefs->setString(CurrencyKeys::selected, u"₹"_s));
    }
    QByteArray receiptBytes()
    {
        return awaitTask(buildReceiptBytes(*prefs, bill, items, profile, {}, std::nullopt, format, kFooter));
    }
    QTemporaryDir dir;
    BinaryMessenger messenger;
    PreferencesPlugin prefsPlugin;
    PrintingPlugin printingPlugin{&messenger};
    PrintingPlatform platform{&messenger};
    std::shared_ptr<Preferences> prefs;
    QList<BillItem> items;
    Bill bill;
    ShopProfile profile;
    ReceiptFormatSettings format;
};

// ESC @, the first `rows` rows of the image as one GS v 0 (a pixel is black when its red is below
// 200), ESC 2, cut.
QByteArray packBare(const QImage &image, int rows)
{
    const int width = image.width();
    const int bytesPerRow = (width + 7) / 8;
    QByteArray out("\x1B\x40\x1D\x76\x30\x00", 6);
    out.append(char(bytesPerRow & 0xFF)).append(char(bytesPerRow >> 8));
    out.append(char(rows & 0xFF)).append(char(rows >> 8));
    const qsizetype start = out.size();
    out.resize(start + qsizetype(bytesPerRow) * rows, '\0');
    auto *bits = reinterpret_cast<uchar *>(out.data() + start);
    for (int y = 0; y < rows; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qRed(row[x]) < 200)
                bits[qsizetype(y) * bytesPerRow + x / 8] |= uchar(0x80 >> (x % 8));
    }
    out.append("\x1B\x32\x1B\x64\x05\x1D\x56\x01", 8);
    return out;
}

QFont bareFont(double pixels, bool bold = false)
{
    QFont font;
    font.setFamilies({u"Noto Sans"_s, u"Noto Sans Devanagari"_s});
    font.setPixelSize(int(std::round(pixels)));
    font.setBold(bold);
    return font;
}

// The receipt's rows painted straight onto a roll-wide image at fixed places and packed: shop
// name, bill line, column titles, forty items (name wrapped in its cell, quantity, price, total),
// totals and footer. The floor any raster road stands on.
QByteArray paintReceiptBare(const Bill &bill, const QList<BillItem> &items)
{
    constexpr double px = 576.0 / 204; // dots per point
    const int line = int(std::round(13.625 * px));
    QImage image(576, 40 * 2 * line + 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int nameW = 231, colW = 79, gap = 11, totalW = 139;
    int y = 6;
    p.setFont(bareFont(14 * px, true));
    p.drawText(QRect(0, y, 576, 54), Qt::AlignHCenter | Qt::AlignTop, u"POS Zembira Store"_s);
    y += 54;
    p.fillRect(QRectF(6, y + 1, 564, 1.4), Qt::black);
    y += 3;
    p.setFont(bareFont(9 * px));
    p.drawText(QRect(6, y, 564, 35), Qt::AlignLeft | Qt::AlignVCenter, u"Bill #1"_s);
    p.drawText(QRect(6, y, 564, 35), Qt::AlignRight | Qt::AlignVCenter,
               bill.billDateTime.toString(u"dd/MM/yy HH:mm"_s));
    y += 35;
    p.fillRect(QRectF(6, y + 1, 564, 1.4), Qt::black);
    y += 3;
    p.setFont(bareFont(9 * px, true));
    const QStringList titles{u"Item"_s, u"Qty"_s, u"Price"_s, u"Total"_s};
    const int xs[] = {6, 6 + nameW + gap, 6 + nameW + 2 * gap + colW, 6 + nameW + 3 * gap + 2 * colW};
    const int ws[] = {nameW, colW, colW, totalW};
    for (int c = 0; c < 4; ++c)
        p.drawText(QRect(xs[c], y, ws[c], 35), (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, titles[c]);
    y += 35;
    p.fillRect(QRectF(6, y + 1, 564, 1.4), Qt::black);
    y += 3;
    p.setFont(bareFont(10 * px));
    for (const BillItem &l : items) {
        p.drawText(QRect(xs[0], y, ws[0], 2 * line), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.itemName);
        p.drawText(QRect(xs[1], y, ws[1], line), Qt::AlignRight | Qt::AlignTop, QString::number(l.quantity));
        p.drawText(QRect(xs[2], y, ws[2], line), Qt::AlignRight | Qt::AlignTop,
                   u"₹"_s + QString::number(l.itemPrice, 'f', 2));
        p.drawText(QRect(xs[3], y, ws[3], line), Qt::AlignRight | Qt::AlignTop,
                   u"₹"_s + QString::number(l.total, 'f', 2));
        y += 2 * line;
    }
    p.fillRect(QRectF(6, y + 1, 564, 1.4), Qt::black);
    y += 3;
    for (const QString &label : {u"Subtotal:"_s, u"Items:"_s}) {
        p.drawText(QRect(6, y, 564, line), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(QRect(6, y, 564, line), Qt::AlignRight | Qt::AlignVCenter,
                   u"₹"_s + QString::number(bill.totalAmount, 'f', 2));
        y += line;
    }
    p.setFont(bareFont(13 * px, true));
    p.drawText(QRect(6, y, 564, 50), Qt::AlignLeft | Qt::AlignVCenter, u"Total:"_s);
    p.drawText(QRect(6, y, 564, 50), Qt::AlignRight | Qt::AlignVCenter,
               u"₹"_s + QString::number(bill.totalAmount, 'f', 2));
    y += 50;
    p.fillRect(QRectF(6, y + 2, 564, 1.4), Qt::black);
    y += 6;
    p.setFont(bareFont(9 * px));
    p.drawText(QRect(0, y, 576, 35), Qt::AlignHCenter, u"Paid by "_s + bill.paymentMode);
    y += 35;
    p.setFont(bareFont(10 * px));
    for (const QString &footer : kFooter) {
        p.drawText(QRect(0, y, 576, line), Qt::AlignHCenter, footer);
        y += line;
    }
    p.end();
    return packBare(image, y);
}

void StrictReceiptOurs(benchmark::State &state)
{
    StrictWorld w;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.receiptBytes());
    state.counters["bytes"] = double(w.receiptBytes().size());
}

void StrictReceiptBare(benchmark::State &state)
{
    StrictWorld w;
    for (auto _ : state)
        benchmark::DoNotOptimize(paintReceiptBare(w.bill, w.items));
    state.counters["bytes"] = double(paintReceiptBare(w.bill, w.items).size());
}

// The road before: the page written as a PDF, rendered by the host's rasteriser, then the pixels.
void StrictReceiptPdfRoad(benchmark::State &state)
{
    StrictWorld w;
    ReceiptSettings settings;
    settings.currencySymbol = u"₹"_s;
    settings.footerLines = kFooter;
    for (auto _ : state) {
        const QByteArray pdf = PdfReceiptGenerator::generateReceipt(buildReceipt(w.bill, w.items, w.profile, settings), 80);
        benchmark::DoNotOptimize(awaitTask(ImagePrinter::pdfToEscPosImage(w.platform, pdf, 576, true)));
    }
}

BENCHMARK(StrictReceiptOurs)
    ->Name("StrictReceipt40Lines/ours")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(StrictReceiptBare)
    ->Name("StrictReceipt40Lines/bare")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(StrictReceiptPdfRoad)
    ->Name("StrictReceipt40Lines/pdfRoad")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

const QString kLabelName = u"Basmati Rice 5kg"_s;
const QString kLabelCode = u"RICE-5"_s;
constexpr double kLabelPrice = 449.5;

void LabelThermalOurs(benchmark::State &state)
{
    const int copies = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(LabelPrintService::thermalLabels(
            kLabelName, kLabelPrice, kLabelCode, LabelSize::medium, LabelBarcodeType::code128, u"₹"_s, copies)));
}

// The Code 128 symbol from zint, the name, price, bars, their text and the code line painted on a
// 384-dot image of the 60 × 40 mm label, and packed.
QByteArray paintLabelBare()
{
    constexpr double px = 384 / (60 * 72 / 25.4); // dots per point
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    const QByteArray data = kLabelCode.toUtf8();
    ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                      int(data.size()), 0);
    QImage image(384, 256, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(bareFont(9 * px, true));
    p.drawText(QRect(0, 40, 384, 34), Qt::AlignHCenter | Qt::AlignVCenter, kLabelName);
    p.setFont(bareFont(10 * px, true));
    p.drawText(QRect(0, 78, 384, 38), Qt::AlignHCenter | Qt::AlignVCenter,
               u"₹"_s + QString::number(kLabelPrice, 'f', 2));
    const QRectF bars(192 - 25 * px, 124, 50 * px, 10 * px);
    const double sx = bars.width() / symbol->vector->width;
    const double sy = bars.height() / symbol->vector->height;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        p.drawRect(QRectF(bars.left() + r->x * sx, bars.top() + r->y * sy, r->width * sx, r->height * sy));
    p.setPen(Qt::black);
    p.setFont(bareFont(6 * px));
    p.drawText(QRectF(bars.left(), bars.bottom(), bars.width(), 6 * px), Qt::AlignCenter,
               QString::fromUtf8(reinterpret_cast<const char *>(symbol->text)));
    p.setFont(bareFont(5 * px));
    p.drawText(QRectF(0, bars.bottom() + 7 * px, 384, 5 * px), Qt::AlignCenter, kLabelCode);
    p.end();
    ZBarcode_Delete(symbol);
    return packBare(image, image.height());
}

// The label painted once and its bytes repeated for the copies, as ours paints one label for all
// its copies.
void LabelThermalBare(benchmark::State &state)
{
    const int copies = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(paintLabelBare().repeated(copies));
}

void LabelThermalPdfRoad(benchmark::State &state)
{
    const int copies = int(state.range(0));
    StrictWorld w;
    for (auto _ : state) {
        const QByteArray pdf = awaitTask(LabelPrintService::generateLabel(
            kLabelName, kLabelPrice, kLabelCode, LabelSize::medium, LabelBarcodeType::code128, u"₹"_s, copies));
        benchmark::DoNotOptimize(awaitTask(ImagePrinter::pdfToEscPosImage(w.platform, pdf, 384, true)));
    }
}

BENCHMARK(LabelThermalOurs)
    ->Name("LabelThermal/ours")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(LabelThermalBare)
    ->Name("LabelThermal/bare")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(LabelThermalPdfRoad)
    ->Name("LabelThermal/pdfRoad")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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
