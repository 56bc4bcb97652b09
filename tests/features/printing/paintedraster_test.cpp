/*
 * Holds the painted printer raster for receipts and labels to the raster the PDF road produced for
 * the same content. RasterRoads keeps one test environment with the host's printing plugin and
 * strict print mode stored. Each of its methods writes paper width and cut to the preferences,
 * then builds the PDF road through ImagePrinter::pdfToEscPosImage and the painted road through
 * buildReceiptBytes, buildDemoReceiptBytes or LabelPrintService::thermalLabels. frameOf splits
 * each job into the bytes around its raster and the decoded images, and agreement scores how
 * closely two images match by rows and by pixels. A golden-image test and a packer test follow.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

#include "core/platform/channels.h"
#include "core/platform/preferences.h"
#include "core/platform/printingplatform.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/labelprintservice.h"
#include "features/printing/domain/pdfreceiptgenerator.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receipt.h"
#include "features/printing/domain/receiptbytes.h"
#include "host/plugins/printing/printingplugin.h"
#include "rasterdecode.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

// Strict receipts and thermal labels are painted straight at the printer's dots. What they print
// must stay what the PDF road printed: the same framing, width, rows and places; only pixels at the
// edges of glyphs may differ. A linear symbol is the exception: on the printer its bars are drawn
// anew on whole dots, wider than the PDF's, so only its rows are held to the PDF road's.

namespace {

// Bytes before the first raster command and after the last.
struct Frame
{
    QByteArray head;
    // Bytes after the last image's packed rows.
    QByteArray tail;
    // Images in job order, as decodeGsV0 finds them.
    QList<QImage> images;
};

Frame frameOf(const QByteArray &job)
{
    Frame f;
    f.images = decodeGsV0(job);
    // Position of the opening bytes of the first raster command; everything before it becomes
    // head.
    const qsizetype first = job.indexOf(QByteArray("\x1D\x76\x30\x00", 4));
    f.head = job.left(first);
    qsizetype end = first;
    // Each image is counted as an 8-byte command header plus width / 8 bytes per row. A 576 by 100
    // image moves end by 8 + 72 × 100 = 7208 bytes, and the tail starts after the last image.
    for (const QImage &image : std::as_const(f.images))
        end += 8 + qsizetype(image.width() / 8) * image.height();
    f.tail = job.mid(end);
    return f;
}

bool rowInked(const QImage &image, int y)
{
    // Only a value of exactly 0 counts as ink, so this expects decoded black-and-white rasters
    // rather than grey images.
    const uchar *row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
        if (row[x] == 0)
            return true;
    return false;
}

// Share of rows whose having ink is matched by the other image within a dot either way (an edge
// anti-aliased a shade differently may move by one), and share of pixels that agree.
struct Agreement
{
    double rows = 0;
    double pixels = 0;
};

Agreement agreement(const QImage &a, const QImage &b)
{
    // Height is the larger of the two and width the smaller. Extra columns are ignored, while rows
    // present in only one image are compared against paper in the other.
    const int height = std::max(a.height(), b.height());
    const int width = std::min(a.width(), b.width());
    const auto inked = [](const QImage &image) {
        std::vector<bool> rows(size_t(image.height()));
        for (int y = 0; y < image.height(); ++y)
            rows[size_t(y)] = rowInked(image, y);
        return rows;
    };
    const std::vector<bool> inA = inked(a);
    const std::vector<bool> inB = inked(b);
    // True if any row within one of y holds value. Rows beyond either end count as paper, so an
    // inked row at an edge can only be matched by ink inside. For example, ink at row 10 in b and
    // at row 11 in a agrees at both rows.
    const auto near = [](const std::vector<bool> &rows, int y, bool value) {
        for (int d = -1; d <= 1; ++d)
            if (y + d >= 0 && y + d < int(rows.size()) ? rows[size_t(y + d)] == value : !value)
                return true;
        return false;
    };
    int rows = 0;
    qint64 pixels = 0;
    for (int y = 0; y < height; ++y) {
        const bool ya = y < a.height() && inA[size_t(y)];
        const bool yb = y < b.height() && inB[size_t(y)];
        // The row counts only if each image's state is found near that row in the other, so a row
        // of ink missing from either side fails.
        rows += near(inB, y, ya) && near(inA, y, yb);
        for (int x = 0; x < width; ++x) {
            const bool pa = y < a.height() && a.constScanLine(y)[x] == 0;
            const bool pb = y < b.height() && b.constScanLine(y)[x] == 0;
            pixels += pa == pb;
        }
    }
    // Both shares are taken over the larger height, so rows that a shorter image lacks are scored
    // as paper on its side.
    return {double(rows) / height, double(pixels) / (double(height) * width)};
}

QString writeLogo(const QTemporaryDir &dir)
{
    // A transparent 300 by 120 image holding a filled black circle 120 across at x 90 to 210,
    // saved as a PNG in the temporary folder for the receipt logo.
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(90, 0, 120, 120));
    p.end();
    const QString path = dir.filePath(u"logo.png"_s);
    logo.save(path);
    return path;
}

Bill billOf(QList<BillItem> &items, int lines)
{
    Bill bill;
    bill.id = 41;
    bill.billNumber = 17;
    bill.billDateTime = QDateTime(QDate(2025, 3, 5), QTime(14, 7));
    bill.paymentMode = u"UPI"_s;
    bill.customerName = u"Meena"_s;
    bill.discountAmount = 5;
    const QStringList names{u"मसाला चाय"_s, u"Filter coffee with extra milk and sugar, large"_s, u"இட்லி"_s, u"Bread"_s};
    for (int i = 0; i < lines; ++i) {
        BillItem line;
        line.itemId = i % 3 + 1;
        line.itemName = names[i % names.size()];
        line.itemPrice = 10 + i;
        line.quantity = 1 + i % 3;
        line.total = line.itemPrice * line.quantity * 1.05;
        line.hsnCode = i % 2 ? std::optional<QString>(u"0902"_s) : std::nullopt;
        bill.totalAmount += line.total;
        bill.taxAmount += line.total - line.itemPrice * line.quantity;
        items.append(line);
    }
    // The discount comes off the total only after every line has been added.
    bill.totalAmount -= bill.discountAmount;
    return bill;
}

struct Roads
{
    // The job from rasterising the generated PDF.
    QByteArray pdf;
    // The job from the painted road, built from the same bill, preferences or label inputs.
    QByteArray painted;
};

// Both roads on one environment: the host's own PDF rasteriser, and the strict print path the
// printer service and Bluetooth LE take, reading the stored paper width and cut.
class RasterRoads
{
public:
    RasterRoads()
    {
        // The printing channel's registration is removed so that the real PrintingPlugin can
        // answer on it with the host's PDF rasteriser.
        m_env.plugins().unregister(Channels::printing);
        m_plugin = std::make_unique<PrintingPlugin>(&m_env.messenger());
        m_platform = std::make_unique<PrintingPlatform>(&m_env.messenger());
        m_prefs = m_env.container().read(preferencesProvider);
        await(m_prefs->ensureLoaded());
        // Strict mode is stored once here, and every job built later reads it from the same
        // preferences.
        await(m_prefs->setString(PrintKeys::printMode, u"strict"_s));
    }

    Roads receipt(int mm, bool autoCut, int lines, bool categoryWise, const QString &logoPath)
    {
        // The painted road reads width and cut from these preferences, while the PDF road is
        // passed them directly, so both must be written before either road runs.
        await(m_prefs->setInt(PrintKeys::paperWidthMm, mm));
        await(m_prefs->setBool(PrintKeys::autoCut, autoCut));
        QList<BillItem> items;
        const Bill bill = billOf(items, lines);
        ShopProfile profile;
        profile.shopName = u"அன்னை Stores"_s;
        profile.address = u"12 Market Road, Chennai"_s;
        profile.phone = u"98400 12345"_s;
        if (!logoPath.isEmpty())
            profile.logoPath = logoPath;
        ReceiptFormatSettings format;
        format.printCategoryWise = categoryWise;
        format.columns.showTaxColumn = true;
        const QHash<qint64, QString> categories{{1, u"Tea"_s}, {2, u"Snacks"_s}};
        const QStringList footer{u"Thank you for visiting!"_s, u"  "_s, u"Please come again"_s};
        Roads roads;
        const ReceiptSettings settings{categories, u"₹"_s, format, footer, false};
        const QByteArray pdf = PdfReceiptGenerator::generateReceipt(buildReceipt(bill, items, profile, settings), mm);
        // paperMmToPixels gives the raster width. The cases below expect 576 dots for 80 mm, 384
        // for 58 mm and 832 for 104 mm.
        roads.pdf = await(ImagePrinter::pdfToEscPosImage(*m_platform, pdf, paperMmToPixels(mm), autoCut));
        roads.painted = await(buildReceiptBytes(*m_prefs, bill, items, profile, categories, u"₹"_s, format, footer));
        return roads;
    }

    Roads demo(int mm)
    {
        await(m_prefs->setInt(PrintKeys::paperWidthMm, mm));
        await(m_prefs->setBool(PrintKeys::autoCut, true));
        const QDateTime now(QDate(2025, 3, 5), QTime(9, 30));
        Roads roads;
        const QByteArray pdf = PdfReceiptGenerator::generateDemoReceipt(u"₹"_s, mm, false, now);
        roads.pdf = await(ImagePrinter::pdfToEscPosImage(*m_platform, pdf, paperMmToPixels(mm), true));
        roads.painted = await(buildDemoReceiptBytes(*m_prefs, now));
        return roads;
    }

    Roads label(LabelSize size, LabelBarcodeType type, std::optional<QString> code, int copies)
    {
        Roads roads;
        const QByteArray pdf =
            await(LabelPrintService::generateLabel(u"Basmati Rice"_s, 49.5, code, size, type, u"₹"_s, copies));
        // Large labels are rasterised 576 dots wide and the other sizes 384, always with a cut.
        roads.pdf = await(ImagePrinter::pdfToEscPosImage(*m_platform, pdf, size == LabelSize::large ? 576 : 384, true));
        roads.painted =
            await(LabelPrintService::thermalLabels(u"Basmati Rice"_s, 49.5, code, size, type, u"₹"_s, copies));
        return roads;
    }

private:
    // Declared first so that it is destroyed last, after the plugin and platform that were given
    // its messenger.
    TestEnv m_env;
    std::unique_ptr<PrintingPlugin> m_plugin;
    std::unique_ptr<PrintingPlatform> m_platform;
    std::shared_ptr<Preferences> m_prefs;
};

} // namespace

TEST(PaintedRaster, PrintsWhatThePdfRoadPrinted)
{
    QTemporaryDir dir;
    const QString logo = writeLogo(dir);
    RasterRoads roads;
    struct Case
    {
        const char *name;
        std::function<Roads()> make;
        // Expected raster width in dots for the case.
        int dots;
        // Set for linear barcodes, whose bars are redrawn on whole dots, so that only their rows
        // are compared.
        bool barsOnDots = false;
    };
    const std::vector<Case> cases = {
        {"receipt_80mm_40_lines_logo", [&] { return roads.receipt(80, true, 40, false, logo); }, 576},
        {"receipt_58mm_categories_no_cut", [&] { return roads.receipt(58, false, 6, true, QString()); }, 384},
        {"receipt_104mm", [&] { return roads.receipt(104, true, 5, false, QString()); }, 832},
        {"demo_58mm", [&] { return roads.demo(58); }, 384},
        {"label_small_code128",
         [&] { return roads.label(LabelSize::small, LabelBarcodeType::code128, u"RICE-5"_s, 1); }, 384, true},
        {"label_medium_ean13_3_copies",
         [&] { return roads.label(LabelSize::medium, LabelBarcodeType::ean13, u"890123456789"_s, 3); }, 384, true},
        {"label_large_qr_no_code", [&] { return roads.label(LabelSize::large, LabelBarcodeType::qrCode, {}, 2); }, 576},
    };
    // When set, names a folder where the first image of each road is saved for inspection.
    const QString dump = qEnvironmentVariable("ZEMBIRA_DUMP_RASTER");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Roads r = c.make();
        const Frame before = frameOf(r.pdf);
        const Frame after = frameOf(r.painted);
        // Whatever each job sends before and after its images must stay identical byte for byte.
        EXPECT_EQ(after.head, before.head);
        EXPECT_EQ(after.tail, before.tail);
        ASSERT_EQ(after.images.size(), before.images.size());
        for (qsizetype i = 0; i < after.images.size(); ++i) {
            const QImage &was = before.images[i];
            const QImage &now = after.images[i];
            // Width is rounded up to a whole byte of pixels: (dots + 7) / 8 * 8 leaves 384, 576
            // and 832 as they are and would turn 383 into 384.
            EXPECT_EQ(now.width(), (c.dots + 7) / 8 * 8);
            EXPECT_EQ(now.width(), was.width());
            // Heights may differ by up to 3 rows; rows beyond the shorter image are scored as
            // paper by agreement.
            EXPECT_NEAR(now.height(), was.height(), 3);
            const Agreement a = agreement(now, was);
            EXPECT_GE(a.rows, 0.98) << "rows with ink moved";
            if (!c.barsOnDots) {
                EXPECT_GE(a.pixels, 0.97);
            }
        }
        if (!dump.isEmpty() && !after.images.isEmpty()) {
            before.images[0].save(QDir(dump).filePath(QString::fromUtf8(c.name) + u"_pdf.png"_s));
            after.images[0].save(QDir(dump).filePath(QString::fromUtf8(c.name) + u"_painted.png"_s));
        }
    }
}

// The painted rows themselves, looked at by eye against the PDF road and kept: a change that moves,
// drops or redraws a row shows here. ZEMBIRA_UPDATE_GOLDEN=1 writes the images anew.
TEST(PaintedRaster, GoldenImages)
{
    QTemporaryDir dir;
    const QString logo = writeLogo(dir);
    RasterRoads roads;
    const std::vector<std::pair<const char *, std::function<QByteArray()>>> cases = {
        {"receipt_80mm_40_lines", [&] { return roads.receipt(80, true, 40, false, logo).painted; }},
        {"label_medium_code128",
         [&] {
             // A longer name and a larger price than the other label cases, drawn as Code 128 on a
             // Medium label.
             return await(LabelPrintService::thermalLabels(u"Basmati Rice 5kg"_s, 449.5, u"RICE-5"_s, LabelSize::medium,
                                                           LabelBarcodeType::code128, u"₹"_s, 1));
         }},
    };
    for (const auto &[name, make] : cases) {
        SCOPED_TRACE(name);
        const QList<QImage> images = decodeGsV0(make());
        ASSERT_EQ(images.size(), 1);
        // Stored as a 1-bit image, so the PNG keeps only the split between ink and paper.
        const QImage actual = images[0].convertToFormat(QImage::Format_Mono);
        const QString path = QStringLiteral(PRINTING_TEST_DATA "/raster/") + QString::fromUtf8(name) + u".png"_s;
        // With the update variable set, the image is written first, and the comparison that
        // follows then passes against it.
        if (qEnvironmentVariableIsSet("ZEMBIRA_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(actual.save(path));
        }
        const QImage expected = QImage(path).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString();
        ASSERT_EQ(images[0].size(), expected.size());
        qint64 differing = 0;
        // Both images are split at 128 and the differing pixels counted. The 0.2% allowed is at
        // most 460 pixels on a 384 by 600 raster.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                differing += (images[0].constScanLine(y)[x] < 128) != (expected.constScanLine(y)[x] < 128);
        // Room for a glyph edge rendered a shade differently, not for a row in another place.
        EXPECT_LE(double(differing) / (qint64(expected.width()) * expected.height()), 0.002);
    }
}

// The one-pass packer gives what the step-by-step helpers give: trimmed, grey by BT.601,
// black below 200, packed with the leftmost pixel in the top bit.
TEST(PaintedRaster, OnePassPackingEqualsTheStepByStepRoad)
{
    // Each page starts white in the given format, RGB32 unless stated, and then draw paints its
    // ink.
    const auto page = [](int width, int height, const std::function<void(QImage &)> &draw,
                         QImage::Format format = QImage::Format_RGB32) {
        QImage image(width, height, format);
        image.fill(Qt::white);
        draw(image);
        return image;
    };
    const std::vector<std::pair<const char *, QImage>> cases = {
        {"all ink", page(576, 200, [](QImage &i) { i.fill(QColor(Qt::black).rgb()); })},
        {"ink in rows 40 to 99 only", page(576, 200,
                                           [](QImage &i) {
                                               for (int y = 40; y < 100; ++y)
                                                   i.setPixelColor(288, y, Qt::black);
                                           })},
        {"ten pixels wide", page(10, 3,
                                 [](QImage &i) {
                                     for (int x = 0; x < 10; ++x)
                                         i.setPixelColor(x, 1, Qt::black);
                                 })},
        {"greys either side of 200 and a faint row kept as paper",
         page(16, 3,
              [](QImage &i) {
                  // One grey just under the threshold and one at it, so the two roads must agree
                  // on which side 200 falls.
                  i.setPixelColor(0, 0, QColor(199, 199, 199));
                  i.setPixelColor(1, 0, QColor(200, 200, 200));
                  i.setPixelColor(2, 1, QColor(250, 0, 0)); // red 250: no ink for trimming, grey 118
                  i.setPixelColor(3, 2, QColor(247, 247, 247));
              })},
        {"half-transparent ink over white", page(
                                                8, 2,
                                                [](QImage &i) {
                                                    // A transparent background with one half-opaque and
                                                    // one opaque black pixel, so both roads must flatten
                                                    // alpha onto white the same way before the
                                                    // threshold.
                                                    i.fill(Qt::transparent);
                                                    i.setPixelColor(0, 0, QColor(0, 0, 0, 128));
                                                    i.setPixelColor(1, 1, QColor(0, 0, 0, 255));
                                                },
                                                QImage::Format_ARGB32)},
        {"blank page", page(64, 50, [](QImage &) {})},
        {"taller than one command", page(8, 70000,
                                         [](QImage &i) {
                                             // Ink in the first and last rows keeps trimming from
                                             // shortening the page, so all 70000 rows reach the
                                             // packer.
                                             i.setPixelColor(0, 0, Qt::black);
                                             i.setPixelColor(7, 69999, Qt::black);
                                         })},
    };
    for (const auto &[name, image] : cases) {
        SCOPED_TRACE(name);
        // The reference road flattens onto white, trims with trimVerticalWhitespace, thresholds at
        // kPageThreshold and then encodes. packPage must give the same bytes in one call.
        const QImage stepByStep = ImagePrinter::toBlackAndWhite(
            ImagePrinter::trimVerticalWhitespace(ImagePrinter::flattenOnWhite(image)), ImagePrinter::kPageThreshold);
        EXPECT_EQ(ImagePrinter::packPage(image), ImagePrinter::encodeImageGsV0(stepByStep));
    }
}
