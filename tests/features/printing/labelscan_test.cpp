/*
 * Checks thermal label rasters by reading them back the way a shop scanner would. The job from
 * LabelPrintService::thermalLabels is split into images with decodeGsV0, and each image goes
 * through ZXing. One test reads every linear code at every label size. One measures the bar row to
 * confirm that each module is a whole number of dots. One expects an over-long Code 128 code to be
 * refused with a sentence naming the way out, with a fake Bluetooth central showing that nothing
 * was sent.
 */
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <numeric>
#include <vector>

#include "awaittask.h"
#include "core/platform/printingplatform.h"
#include "fakeblecentral.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/labelprintservice.h"
#include "features/printing/domain/printerstatus.h"
#include "rasterdecode.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

// A thermal label is read by a real barcode reader from the very raster the printer gets.

namespace {
// Builds the label job for a fixed product name, a price of 40 and a currency sign. The tests
// expect one image per copy, so copies of 2 must give two images.
QList<QImage> thermalImages(const QString &code, LabelSize size, LabelBarcodeType type, int copies = 1)
{
    return decodeGsV0(await(LabelPrintService::thermalLabels(u"Cola 300ml"_s, 40, code, size, type, u"₹"_s, copies)));
}

// What the reader finds in the image, "" for nothing.
std::string scanned(const QImage &image, ZXing::BarcodeFormat format)
{
    // ZXing's Lum view reads one byte per pixel, hence the 8-bit grey copy. bytesPerLine is passed
    // as the stride because Qt pads each scanline to a 4-byte boundary, and the width alone would
    // skew every row after the first.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Only the expected symbology is tried, so a code that happens to decode as some other format
    // cannot pass.
    hints.setFormats(format);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : std::string();
}

// The runs of ink and paper, from the first ink to the last, across the bars: the row repeated
// unchanged the most rows down (a line of text changes from row to row).
std::vector<int> barRow(const QImage &image)
{
    // Finds the inked row that equals its predecessor the most times in a row. For bars drawn from
    // y 10 to 60 the count reaches 50 at y 60, while text, which changes row by row, never builds
    // such a count. Ties keep the earlier row because the comparison is strict, and with no ink at
    // all bestRow stays 0.
    int bestRow = 0;
    int bestRepeats = 0;
    for (int y = 0, repeats = 0; y < image.height(); ++y) {
        const bool same = y > 0 && std::equal(image.constScanLine(y), image.constScanLine(y) + image.width(),
                                              image.constScanLine(y - 1));
        repeats = same ? repeats + 1 : 0;
        const uchar *row = image.constScanLine(y);
        const bool inked = std::any_of(row, row + image.width(), [](uchar v) { return v < 128; });
        if (inked && repeats > bestRepeats) {
            bestRepeats = repeats;
            bestRow = y;
        }
    }
    const uchar *row = image.constScanLine(bestRow);
    std::vector<int> runs;
    // The first and last inked columns bound the measurement, so paper margins and quiet zones
    // stay out of the run lengths.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (row[x] < 128) {
            first = first < 0 ? x : first;
            last = x;
        }
    // The first >= 0 guard makes a blank row give no runs. A run starts at the first ink and
    // wherever a pixel changes between ink and paper, so ink, ink, paper, ink gives {2, 1, 1}.
    for (int x = first; first >= 0 && x <= last; ++x) {
        if (x == first || (row[x] < 128) != (row[x - 1] < 128))
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// A status marked connected over Bluetooth to the fake device, handed straight to printLabels
// rather than taken from the status holder.
PrinterStatus connectedOverBluetooth(const BleDevice &device)
{
    PrinterStatus status;
    status.type = PrinterConnectionType::bluetooth;
    status.isConnected = true;
    status.device = device;
    return status;
}

// Starts from 0 because std::gcd(0, r) is r. Runs {4, 2, 6} give 2, the dots of one module when
// every bar and space is a whole number of modules; no runs give 0.
int gcdOf(const std::vector<int> &runs)
{
    int g = 0;
    for (const int r : runs)
        g = std::gcd(g, r);
    return g;
}
} // namespace

TEST(ThermalLabelScan, LinearLabelsReadAsTheirCodeAtEverySize)
{
    const struct
    {
        const char *code;
        LabelBarcodeType type;
        ZXing::BarcodeFormat format;
        const char *reads;
    } codes[] = {
        {"AB12", LabelBarcodeType::code128, ZXing::BarcodeFormat::Code128, "AB12"},
        {"DRINK001", LabelBarcodeType::code128, ZXing::BarcodeFormat::Code128, "DRINK001"},
        {"SHELF-0042-XL", LabelBarcodeType::code128, ZXing::BarcodeFormat::Code128, "SHELF-0042-XL"},
        {"890123456789", LabelBarcodeType::ean13, ZXing::BarcodeFormat::EAN13, "8901234567890"},
        {"5901234123457", LabelBarcodeType::ean13, ZXing::BarcodeFormat::EAN13, "5901234123457"},
    };
    // Every size is crossed with every code at two copies, and both copies must read. The 12-digit
    // EAN-13 input is expected to read back with a thirteenth check digit added.
    for (const LabelSize size : kLabelSizes)
        for (const auto &c : codes) {
            SCOPED_TRACE(std::string(c.code) + " " + labelSizeLabel(size).toStdString());
            const QList<QImage> images = thermalImages(QString::fromUtf8(c.code), size, c.type, 2);
            ASSERT_EQ(images.size(), 2);
            for (const QImage &image : images)
                EXPECT_EQ(scanned(image, c.format), c.reads);
        }
}

TEST(ThermalLabelScan, ModulesTakeTheMostWholeDotsTheLabelHasRoomFor)
{
    // "DRINK001" is 123 modules, 143 with its quiet zones: 2 dots fit between the margins of the
    // 384-dot labels, 3 on the 576-dot one. A 27-letter code still fits Medium at one dot.
    const struct
    {
        QString code;
        LabelSize size;
        int moduleDots;
        int modules;
    } cases[] = {
        {u"DRINK001"_s, LabelSize::small, 2, 123},
        {u"DRINK001"_s, LabelSize::medium, 2, 123},
        {u"DRINK001"_s, LabelSize::large, 3, 123},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZA"_s, LabelSize::medium, 1, 332},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + labelSizeLabel(c.size).toStdString());
        const QImage image = thermalImages(c.code, c.size, LabelBarcodeType::code128).value(0);
        const std::vector<int> runs = barRow(image);
        // The greatest common divisor of the runs is the dots per module. The runs add up to
        // modules times dots because the quiet zones lie outside the first and last ink: 123
        // modules span 246 dots at 2 dots each and 369 at 3.
        EXPECT_EQ(gcdOf(runs), c.moduleDots);
        EXPECT_EQ(std::accumulate(runs.begin(), runs.end(), 0), c.modules * c.moduleDots);
        EXPECT_EQ(scanned(image, ZXing::BarcodeFormat::Code128), c.code.toStdString());
    }
}

TEST(ThermalLabelScan, ACodeTooLongForOneDotAModuleIsRefusedBeforeAnythingIsSent)
{
    TestEnv env;
    FakeBleCentral ble(&env.messenger());
    ble.connected = true;
    const PrinterStatus status = connectedOverBluetooth(ble.device);
    const auto printer = env.container().read(connectedPrinterProvider);
    // At one dot a module, the 28-letter code overflows Medium but its sentence still offers
    // Large, while the 45-letter code overflows both sizes and is only offered QR Code.
    const QString medium28 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZAB"_s;
    const QString large45 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS"_s;
    const struct
    {
        QString code;
        LabelSize size;
        QString sentence;
    } cases[] = {
        {medium28, LabelSize::medium,
         u"The code \"%1\" is too long for a Code 128 barcode on a Medium (60x40mm) label: choose QR Code, or the "
         "Large (80x50mm) size."_s.arg(medium28)},
        {large45, LabelSize::medium,
         u"The code \"%1\" is too long for a Code 128 barcode on a Medium (60x40mm) label: choose QR Code."_s.arg(
             large45)},
        {large45, LabelSize::large,
         u"The code \"%1\" is too long for a Code 128 barcode on a Large (80x50mm) label: choose QR Code."_s.arg(
             large45)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        std::string error;
        try {
            // printLabels is expected to throw. The message is caught and compared, and a call
            // that does not throw leaves error empty, which fails the comparison.
            await(LabelPrintService::printLabels(u"Cola 300ml"_s, 40, c.code, c.size, LabelBarcodeType::code128, u"₹"_s,
                                                 1, status, printer, env.container().read(printingPlatformProvider)));
        } catch (const std::exception &e) {
            error = e.what();
        }
        EXPECT_EQ(QString::fromStdString(error), c.sentence);
    }
    // Checked after all three refusals: not one byte reached the fake central.
    EXPECT_TRUE(ble.received.isEmpty());

    // The same code as QR Code prints.
    EXPECT_EQ(await(LabelPrintService::printLabels(u"Cola 300ml"_s, 40, large45, LabelSize::medium,
                                                   LabelBarcodeType::qrCode, u"₹"_s, 1, status, printer,
                                                   env.container().read(printingPlatformProvider))),
              LabelPrintOutcome::sent);
    // Shows that the fake does record what is sent, so the empty check above means something.
    EXPECT_FALSE(ble.received.isEmpty());
}
