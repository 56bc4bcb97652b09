/*
 * Drives the raster printing path. processPages turns page images into one job of GS v 0 commands,
 * encodeImageGsV0 packs rows into bits, toBlackAndWhite applies the page or logo threshold, and
 * encodeLogoRaster centres a logo on a full-width raster. The strict receipt tests build a real
 * PDF, send it through PrintingPlatform to a PrintingPlugin, and compare the decoded job with the
 * same page rendered locally.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "core/platform/channels.h"
#include "core/platform/printingplatform.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/pdfreceiptgenerator.h"
#include "features/printing/domain/receipt.h"
#include "host/plugins/printing/printingplugin.h"
#include "rasterdecode.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImagePrinter;

namespace {

// Gives a white page with a one-pixel line of ink in the middle column, from row inkFrom to inkTo.
// The defaults (-1, -1) leave it blank, because the loop starts at 0 and stops past -1.
QImage page(int width, int height, int inkFrom = -1, int inkTo = -1, QColor ink = Qt::black)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = std::max(0, inkFrom); y <= inkTo && y < height; ++y)
        img.setPixelColor(width / 2, y, ink);
    return img;
}

// Encodes an image to PNG bytes in memory, the form encodeLogoRaster takes.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The framing around the raster commands: what comes before the first and after the last.
struct Framing
{
    QByteArray head;
    QByteArray tail;
};

} // namespace

TEST(Raster, PagesAreTrimmedFramedAndPacked)
{
    const QByteArray job = processPages({page(576, 200, 40, 99)}, 576, true);
    // Ink on rows 40 to 99 leaves 60 rows after trimming. At 576 dots a row is 72 bytes, so the
    // header reads 0x48 bytes per row and 0x3C rows, low byte first.
    EXPECT_TRUE(job.startsWith(QByteArray::fromHex("1B40 1D763000 4800 3C00")));
    EXPECT_TRUE(job.endsWith(QByteArray::fromHex("1B32 1B6405 1D5601")));
    // The job is two leading bytes, the 8-byte raster header, 72 × 60 bytes of bits, then the
    // 8-byte tail.
    EXPECT_EQ(job.size(), 2 + 8 + 72 * 60 + 8);

    const QByteArray noCut = processPages({page(576, 10, 0, 9), page(576, 10, 0, 9)}, 576, false);
    EXPECT_TRUE(noCut.endsWith(QByteArray::fromHex("1B32")));
    // Each page gets its own raster command, but 1B40 opens the stream only once. Without the cut,
    // the tail stops at 1B32.
    EXPECT_EQ(noCut.count(QByteArray::fromHex("1D763000")), 2);
    EXPECT_EQ(noCut.count(QByteArray::fromHex("1B40")), 1);

    // A page narrower than the paper is scaled up to it; a blank page shrinks to its last row.
    const QList<QImage> scaled = decodeGsV0(processPages({page(288, 100, 10, 19)}, 576, false));
    ASSERT_EQ(scaled.size(), 1);
    EXPECT_EQ(scaled[0].width(), 576);
    EXPECT_EQ(decodeGsV0(processPages({page(576, 50)}, 576, false))[0].height(), 1);
}

TEST(Raster, BitPackingAndThresholds)
{
    QImage ten(10, 1, QImage::Format_Grayscale8);
    ten.fill(0);
    // Ten black dots need two bytes per row: 0xFF for the first eight and 0xC0 for the last two,
    // with the unused low bits left 0 (paper).
    EXPECT_EQ(encodeImageGsV0(ten), QByteArray::fromHex("1D763000 0200 0100 FF C0"));
    QImage left(16, 1, QImage::Format_Grayscale8);
    left.fill(255);
    left.scanLine(0)[0] = 0;
    // Bits run from the most significant, so a single black dot at x = 0 becomes 0x80. mid(8)
    // skips the header.
    EXPECT_EQ(encodeImageGsV0(left).mid(8), QByteArray::fromHex("8000"));

    // Grey 190 is ink on a page (below 200) and paper in a logo (not below 180).
    QImage grey(8, 1, QImage::Format_RGB32);
    grey.fill(QColor(190, 190, 190));
    EXPECT_EQ(toBlackAndWhite(grey, kPageThreshold).scanLine(0)[0], 0);
    EXPECT_EQ(toBlackAndWhite(grey, kLogoThreshold).scanLine(0)[0], 255);

    // Taller than one command can say: several commands, rows in order.
    QImage tall(8, 70000, QImage::Format_Grayscale8);
    tall.fill(255);
    tall.scanLine(69999)[0] = 0;
    const QList<QImage> parts = decodeGsV0(encodeImageGsV0(tall));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].height(), 65535);
    EXPECT_EQ(parts[1].height(), 70000 - 65535);
    EXPECT_EQ(parts[1].scanLine(parts[1].height() - 1)[0], 0);
}

TEST(Raster, LogoIsLimitedCentredAndFlattened)
{
    struct Case
    {
        QSize size;
        int dots;
        QSize expected;
        int x;
    };
    // Each case gives the source size, paper dots, drawn logo size and its left edge. The edge
    // fits dots / 2 − width / 2 in integers, e.g. 288 − 63 = 225 for 127 wide. Large sources
    // shrink with about their aspect kept (2000 × 100 → 250 × 13), and 100 × 40 stays as is.
    const std::vector<Case> cases = {
        {{1000, 1000}, 576, {127, 127}, 225},
        {{100, 40}, 576, {100, 40}, 238},
        {{2000, 100}, 384, {250, 13}, 67},
        {{100, 1000}, 832, {16, 160}, 408},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        QImage logo(c.size, QImage::Format_RGB32);
        logo.fill(Qt::black);
        const QList<QImage> decoded = decodeGsV0(encodeLogoRaster(png(logo), c.dots));
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].width(), c.dots);
        EXPECT_EQ(decoded[0].height(), c.expected.height());
        // The raster spans the full paper: white just outside the logo on both sides, black on its
        // first and last columns.
        EXPECT_EQ(decoded[0].scanLine(0)[c.x - 1], 255);
        EXPECT_EQ(decoded[0].scanLine(0)[c.x], 0);
        EXPECT_EQ(decoded[0].scanLine(0)[c.x + c.expected.width() - 1], 0);
        EXPECT_EQ(decoded[0].scanLine(0)[c.x + c.expected.width()], 255);
    }

    QImage clear(64, 64, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QList<QImage> blank = decodeGsV0(encodeLogoRaster(png(clear), 576));
    ASSERT_EQ(blank.size(), 1);
    // A fully transparent logo comes out white, so the alpha is laid over white before
    // thresholding.
    EXPECT_EQ(blank[0].pixelColor(288, 32), QColor(Qt::white));

    EXPECT_TRUE(encodeLogoRaster("not an image", 576).isEmpty());
    QTemporaryDir dir;
    // Both a missing file and no path at all give an empty result.
    EXPECT_FALSE(await(encodeLogoFileEscPos(dir.filePath(u"missing.png"_s), 576)));
    EXPECT_FALSE(await(encodeLogoFileEscPos(std::nullopt, 576)));
}

TEST(StrictReceipt, RasterRowsMatchThePageAndCarryTheScripts)
{
    TestEnv env;
    // Replaces the registered printing channel so that pdfToEscPosImage reaches a real
    // PrintingPlugin on this messenger.
    env.plugins().unregister(Channels::printing);
    PrintingPlugin plugin(&env.messenger());
    PrintingPlatform platform(&env.messenger());

    Bill bill;
    bill.id = 9;
    bill.billDateTime = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
    bill.totalAmount = 240;
    bill.paymentMode = u"UPI"_s;
    BillItem chai;
    chai.itemName = u"मसाला चाय"_s;
    chai.itemPrice = 120;
    chai.quantity = 2;
    chai.total = 240;
    ShopProfile profile;
    profile.shopName = u"அன்னை Stores"_s;
    ReceiptSettings settings;
    settings.currencySymbol = u"₹"_s;
    settings.footerLines = {u"Thank you for visiting!"_s, u"Please come again"_s};

    const QByteArray pdf = PdfReceiptGenerator::generateReceipt(buildReceipt(bill, {chai}, profile, settings), 80);
    EXPECT_TRUE(pdf.contains("NotoSansDevanagari")) << "the item name needs the Devanagari face";
    EXPECT_TRUE(pdf.contains("NotoSansTamil"));
    EXPECT_NEAR(PdfReceiptGenerator::getPageWidth(80), 204.29, 0.01);

    const QByteArray job = await(pdfToEscPosImage(platform, pdf, 576, true));
    // 0x48 = 72 bytes per row, matching the 576 dots asked for.
    EXPECT_TRUE(job.startsWith(QByteArray::fromHex("1B40 1D763000 4800")));
    EXPECT_TRUE(job.endsWith(QByteArray::fromHex("1B32 1B6405 1D5601")));
    const QList<QImage> rows = decodeGsV0(job);
    ASSERT_EQ(rows.size(), 1);
    if (qEnvironmentVariableIsSet("ZEMBIRA_DUMP_RECEIPT"))
        rows[0].save(qEnvironmentVariable("ZEMBIRA_DUMP_RECEIPT"));

    // The same page rendered here, straight at the paper's width, then trimmed and thresholded.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    ASSERT_EQ(doc.pageCount(), 1);
    const QSizeF points = doc.pagePointSize(0);
    // Renders at 576 dots wide, with the height scaled by the page's aspect in points.
    const QImage rendered = doc.render(0, QSize(576, int(std::round(points.height() * 576 / points.width()))));
    const QImage expected = toBlackAndWhite(trimVerticalWhitespace(flattenOnWhite(rendered)), kPageThreshold);
    ASSERT_EQ(rows[0].size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        differing += memcmp(rows[0].constScanLine(y), expected.constScanLine(y), 576) != 0;
    EXPECT_EQ(differing, 0);

    // Ink across most of the page: the rules run edge to edge at the paper's width.
    int widestRun = 0;
    for (int y = 0; y < rows[0].height(); ++y) {
        int run = 0;
        for (int x = 0; x < 576; ++x) {
            run = rows[0].scanLine(y)[x] == 0 ? run + 1 : 0;
            widestRun = std::max(widestRun, run);
        }
    }
    // A run of at least 560 of 576 dots leaves at most 16 dots of margin beside the longest black
    // run.
    EXPECT_GE(widestRun, 560);
}

TEST(StrictReceipt, DemoPageAndBrokenPdf)
{
    TestEnv env;
    env.plugins().unregister(Channels::printing);
    PrintingPlugin plugin(&env.messenger());
    PrintingPlatform platform(&env.messenger());
    const QByteArray demo = PdfReceiptGenerator::generateDemoReceipt(u"₹"_s, 58, false, QDateTime::currentDateTime());
    const QByteArray job = await(pdfToEscPosImage(platform, demo, 384, false));
    // 58 mm paper at 384 dots gives 0x30 = 48 bytes per row.
    EXPECT_TRUE(job.startsWith(QByteArray::fromHex("1B40 1D763000 3000")));
    // Bytes that only begin like a PDF make the platform call throw PlatformException.
    EXPECT_THROW(await(pdfToEscPosImage(platform, "%PDF-1.4 broken", 384, false)), PlatformException);
}
