// An A4 sticker sheet of 1,000 medium labels, one item each, for every symbol type ("ours"), beside
// zint called directly for the same 1,000 symbols and their bars painted with QPainter onto as many
// QPdfWriter pages ("bare"). Ours also draws each label's name, price and code line and the cut
// lines, and embeds the fonts.

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <zint.h>

#include <memory>

#include "benchutil.h"
#include "features/printing/domain/labelprintservice.h"

namespace {

constexpr int kLabels = 1000;
constexpr double kPtPerMm = 72.0 / 25.4;

LabelBarcodeType typeOf(const benchmark::State &state)
{
    return kLabelBarcodeTypes[size_t(state.range(0))];
}

QString codeFor(LabelBarcodeType type, int i)
{
    if (type == LabelBarcodeType::ean13)
        return QStringLiteral("890%1").arg(i, 10, 10, QLatin1Char('0'));
    return QStringLiteral("ITEM-%1").arg(i, 4, 10, QLatin1Char('0'));
}

QList<LabelSheetEntry> entries(LabelBarcodeType type)
{
    QList<LabelSheetEntry> list;
    for (int i = 0; i < kLabels; ++i) {
        Item item;
        item.name = QStringLiteral("Item %1").arg(i);
        item.price = 10 + i * 0.25;
        item.code = codeFor(type, i);
        list.append({item, 1});
    }
    return list;
}

void SheetOurs(benchmark::State &state)
{
    const LabelBarcodeType type = typeOf(state);
    const QList<LabelSheetEntry> list = entries(type);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf =
            awaitTask(LabelPrintService::generateA4StickerSheet(type, QStringLiteral("₹"), list, LabelSize::medium));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_kb"] = double(bytes) / 1024;
}

void SheetBare(benchmark::State &state)
{
    const LabelBarcodeType type = typeOf(state);
    const int symbology = type == LabelBarcodeType::code128 ? BARCODE_CODE128
                          : type == LabelBarcodeType::ean13 ? BARCODE_EANX
                                                            : BARCODE_QRCODE;
    QList<QByteArray> data;
    for (int i = 0; i < kLabels; ++i)
        data << (type == LabelBarcodeType::ean13 ? codeFor(type, i).left(12) : codeFor(type, i)).toUtf8();
    const double cellW = 60 * kPtPerMm, cellH = 40 * kPtPerMm;
    const int columns = 3, perPage = 18;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        QPainter p(&writer);
        const double unit = writer.resolution() / 72.0;
        for (int i = 0; i < kLabels; ++i) {
            if (i > 0 && i % perPage == 0)
                writer.newPage();
            std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
            s->symbology = symbology;
            s->input_mode = UNICODE_MODE;
            if (symbology == BARCODE_QRCODE)
                s->option_1 = 1;
            ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(data[i].constData()),
                                              int(data[i].size()), 0);
            const int at = i % perPage;
            const QRectF box((28.35 + (at % columns) * cellW + 5) * unit, (28.35 + (at / columns) * cellH + 40) * unit,
                             50 * unit, 16 * unit);
            const double sx = box.width() / s->vector->width, sy = box.height() / s->vector->height;
            for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
                p.fillRect(QRectF(box.left() + r->x * sx, box.top() + r->y * sy, r->width * sx, r->height * sy),
                           Qt::black);
        }
        p.end();
        benchmark::DoNotOptimize(bytes.constData());
    }
}

BENCHMARK(SheetOurs)
    ->Name("A4Sheet1000Medium/ours")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(SheetBare)
    ->Name("A4Sheet1000Medium/bare")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
