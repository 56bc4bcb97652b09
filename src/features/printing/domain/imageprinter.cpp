/*
 * Turns images into ESC/POS GS v 0 raster commands. PDF pages the platform renders become scaled,
 * trimmed and thresholded bitmaps framed by ESC @ and the cut sequence. A logo file becomes a
 * centred black-and-white band across the paper width. Transparent pixels are laid over the paper
 * colour, rows without ink are trimmed from top and bottom, and each dark pixel sets one bit,
 * leftmost pixel in a byte's top bit. Tall images are split into several commands of at most
 * kMaxRowsPerCommand rows. File reading, logo encoding and page processing run through
 * QtConcurrent, awaited by the coroutines at the end.
 */
#include "features/printing/domain/imageprinter.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <utility>

#include "core/platform/printingplatform.h"
#include "features/printing/domain/papercolors.h"
#include "features/printing/domain/printsettings.h"

using namespace Qt::Literals::StringLiterals;

namespace ImagePrinter {

namespace {

bool rowHasInk(const QImage &rgb, int y)
{
    // The row is read as RGB32, so the image must already be in that format; only the red channel
    // is compared.
    const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    const int width = rgb.width();
    for (int x = 0; x < width; ++x)
        if (qRed(row[x]) < kInkLimit)
            return true;
    return false;
}

// The first and last rows of `height` that have ink, narrowed in from both ends: a page without
// ink keeps one row.
template <typename HasInk> std::pair<int, int> inkedRows(int height, HasInk hasInk)
{
    // E.g. 100 rows with ink on rows 10 to 80 give {10, 80}. A blank page moves top up to 99 and
    // stops there, giving {99, 99}.
    int top = 0;
    int bottom = height - 1;
    while (top < bottom && !hasInk(top))
        ++top;
    while (top < bottom && !hasInk(bottom))
        --bottom;
    return {top, bottom};
}

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The format comes from the bytes, not a file name; undecodable data gives a null image.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// Appends a GS v 0 command for `rows` rows of `bytesPerRow` bytes, its pixel bytes zeroed (paper);
// returns where they start.
uchar *appendRasterCommand(QByteArray &out, int bytesPerRow, int rows)
{
    // Mode 0, then width in bytes and height in rows, each as low byte then high byte. E.g. 72
    // bytes by 100 rows give 48 00 64 00.
    const char header[] = {0x1D,
                           0x76,
                           0x30,
                           0x00,
                           char(bytesPerRow & 0xFF),
                           char((bytesPerRow >> 8) & 0xFF),
                           char(rows & 0xFF),
                           char((rows >> 8) & 0xFF)};
    out.append(header, 8);
    const qsizetype start = out.size();
    out.resize(start + qsizetype(bytesPerRow) * rows, '\0');
    // The pointer is valid only until out grows again, so the caller fills these rows before
    // appending the next command.
    return reinterpret_cast<uchar *>(out.data() + start);
}

} // namespace

QImage flattenOnWhite(const QImage &image)
{
    // Images without alpha are only converted, without painting over the paper colour.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(PaperColors::paper);
    QPainter p(&canvas);
    p.drawImage(0, 0, image);
    p.end();
    return canvas;
}

QImage trimVerticalWhitespace(const QImage &image)
{
    if (image.height() <= 1)
        return image;
    // Ink is measured on an RGB32 view, but the copy is cut from the image as given, in its own
    // format.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const auto [top, bottom] = inkedRows(rgb.height(), [&rgb](int y) { return rowHasInk(rgb, y); });
    // Nothing to trim returns the original image, not the converted view.
    if (top == 0 && bottom == rgb.height() - 1)
        return image;
    return image.copy(0, top, image.width(), bottom - top + 1);
}

QImage toBlackAndWhite(const QImage &image, int cutoff)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = src[x];
            // Integer BT.601 luma, rounded as the grey image stores it.
            const int grey = (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000;
            // A grey below the cutoff becomes black. With a cutoff of 128, pure red (grey 76)
            // turns black.
            dst[x] = grey < cutoff ? 0 : 255;
        }
    }
    return out;
}

QByteArray encodeImageGsV0(const QImage &image)
{
    // A grey image is packed as it is; anything else is first laid over the paper colour.
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : flattenOnWhite(image).convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int bytesPerRow = (width + 7) / 8;
    QByteArray out;
    out.reserve(qsizetype(bytesPerRow) * grey.height() + 8 * (grey.height() / kMaxRowsPerCommand + 1));
    int first = 0;
    do {
        const int rows = std::min(kMaxRowsPerCommand, grey.height() - first);
        uchar *dst = appendRasterCommand(out, bytesPerRow, rows);
        for (int y = 0; y < rows; ++y) {
            const uchar *src = grey.constScanLine(first + y);
            uchar *row = dst + qsizetype(y) * bytesPerRow;
            for (int x = 0; x < width; ++x)
                if (src[x] < 128)
                    row[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        first += rows;
    } while (first < grey.height());
    return out;
}

// One pass per row: flatten onto white, note whether the row has ink (red below 248), and keep
// its grey; then trim and threshold while packing. Same result as the step-by-step helpers.
QByteArray rasterisePage(const QImage &page, int widthDots)
{
    // Other formats, premultiplied ones included, are converted to plain ARGB32 so the blend below
    // sees straight colour values.
    QImage img = page.format() == QImage::Format_ARGB32 || page.format() == QImage::Format_RGB32
                     ? page
                     : page.convertToFormat(QImage::Format_ARGB32);
    if (img.width() != widthDots) {
        img = flattenOnWhite(img);
        // Height keeps the aspect ratio, rounded and at least 1. E.g. a 1240×1754 page at 576 dots
        // becomes 576×815.
        const int height = int(std::round(double(widthDots) * img.height() / img.width()));
        img = img.scaled(widthDots, std::max(1, height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // After scaling, flattenOnWhite has already removed alpha, so the blend below only runs for
    // pages that were already the right width.
    const bool alpha = img.format() == QImage::Format_ARGB32;
    const int w = img.width();
    const int h = img.height();
    QImage grey(w, h, QImage::Format_Grayscale8);
    std::vector<bool> ink(size_t(h), false);
    for (int y = 0; y < h; ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        uchar *dst = grey.scanLine(y);
        bool rowInk = false;
        for (int x = 0; x < w; ++x) {
            QRgb c = src[x];
            int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (alpha) {
                const int a = qAlpha(c);
                if (a != 255) {
                    // Blends each channel onto white with rounding: alpha 0 gives 255 and alpha
                    // 255 keeps the value.
                    r = (r * a + 255 * (255 - a) + 127) / 255;
                    g = (g * a + 255 * (255 - a) + 127) / 255;
                    b = (b * a + 255 * (255 - a) + 127) / 255;
                }
            }
            rowInk |= r < kInkLimit;
            dst[x] = uchar((299 * r + 587 * g + 114 * b + 500) / 1000);
        }
        ink[size_t(y)] = rowInk;
    }
    const auto [top, bottom] = inkedRows(h, [&ink](int y) { return bool(ink[size_t(y)]); });
    QImage trimmed = (top == 0 && bottom == h - 1) ? grey : grey.copy(0, top, w, bottom - top + 1);
    for (int y = 0; y < trimmed.height(); ++y) {
        uchar *row = trimmed.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = row[x] < kPageThreshold ? 0 : 255;
    }
    return encodeImageGsV0(trimmed);
}

QByteArray processPages(const QList<QImage> &pages, int widthDots, bool autoCut)
{
    QByteArray commands;
    for (const QImage &page : pages)
        if (!page.isNull() && page.width() > 0 && page.height() > 0)
            commands += rasterisePage(page, widthDots);
    return frameRaster(commands, autoCut);
}

QByteArray frameRaster(const QByteArray &commands, bool autoCut)
{
    QByteArray out;
    const QByteArray cut = buildReceiptCutSequence(autoCut);
    out.reserve(2 + commands.size() + 2 + cut.size());
    // ESC @ resets the printer before the images. ESC 2 after them restores default line spacing
    // before the cut.
    out.append("\x1B\x40", 2);
    out += commands;
    out.append("\x1B\x32", 2);
    out += cut;
    return out;
}

// The blank rows are found first (they are few and cheap to skip); then each remaining row is
// turned to grey, thresholded and packed into its bytes as it is read.
QByteArray packPage(const QImage &page)
{
    if (page.isNull() || page.width() <= 0 || page.height() <= 0)
        return {};
    // Pages are not scaled here; the page must already be the printer's width in dots.
    const QImage rgb = page.format() == QImage::Format_RGB32 ? page : flattenOnWhite(page);
    const int width = rgb.width();
    const auto [top, bottom] = inkedRows(rgb.height(), [&rgb](int y) { return rowHasInk(rgb, y); });
    const int bytesPerRow = (width + 7) / 8;
    const int rowsLeft = bottom - top + 1;
    QByteArray out;
    out.reserve(qsizetype(bytesPerRow) * rowsLeft + 8 * (rowsLeft / kMaxRowsPerCommand + 1));
    for (int first = top; first <= bottom;) {
        const int rows = std::min(kMaxRowsPerCommand, bottom + 1 - first);
        uchar *dst = appendRasterCommand(out, bytesPerRow, rows);
        for (int y = 0; y < rows; ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(first + y));
            uchar *row = dst + qsizetype(y) * bytesPerRow;
            for (int x0 = 0; x0 < width; x0 += 8) {
                const int n = std::min(8, width - x0);
                // Eight pixels of paper (most of a page) make a zero byte at once.
                QRgb all = 0xFFFFFF;
                if (n == 8) {
                    for (int i = 0; i < 8; ++i)
                        all &= src[x0 + i];
                } else {
                    for (int i = 0; i < n; ++i)
                        all &= src[x0 + i];
                }
                if ((all & 0xFFFFFF) == 0xFFFFFF)
                    continue;
                uchar bits = 0;
                for (int i = 0; i < n; ++i) {
                    const QRgb c = src[x0 + i];
                    // The rounded BT.601 grey below the threshold, without the division.
                    if (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500 < kPageThreshold * 1000)
                        bits |= uchar(0x80 >> i);
                }
                row[x0 >> 3] = bits;
            }
        }
        first += rows;
    }
    return out;
}

QByteArray encodeLogoRaster(const QByteArray &fileBytes, int widthDots)
{
    const QImage decoded = decode(fileBytes);
    if (decoded.isNull())
        return {};
    const QImage logo = flattenOnWhite(decoded);
    double w = logo.width();
    double h = logo.height();
    // The logo may take 65% of the width, and its height is 22% of the width, clamped to 64–160
    // dots. At 576 dots a 1000×500 logo becomes 374×187, then 254×127.
    const double maxW = std::round(0.65 * widthDots);
    const double maxH = std::clamp(std::round(0.22 * widthDots), 64.0, 160.0);
    if (w > maxW) {
        h = std::round(h * maxW / w);
        w = maxW;
    }
    if (h > maxH) {
        w = std::round(w * maxH / h);
        h = maxH;
    }
    if (w <= 0 || h <= 0)
        return {};
    // The logo is rescaled only when one of its sides changed.
    const QImage scaled = (int(w) == logo.width() && int(h) == logo.height())
                              ? logo
                              : logo.scaled(int(w), int(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The canvas spans the full width in dots, so the centring is done by the offset at 940. E.g.
    // (576 − 254) / 2 gives 161.
    QImage canvas(widthDots, int(h), QImage::Format_RGB32);
    canvas.fill(PaperColors::paper);
    QPainter p(&canvas);
    p.drawImage(int(std::round((widthDots - w) / 2.0)), 0, scaled);
    p.end();
    return encodeImageGsV0(toBlackAndWhite(canvas, kLogoThreshold));
}

QCoro::Task<QByteArray> pdfToEscPosImage(PrintingPlatform &platform, QByteArray pdf, int widthDots, bool autoCut)
{
    const QList<QImage> pages = co_await platform.rasterizePdf(pdf, widthDots);
    // The pages are captured by value so the thread-pool task does not depend on this coroutine's
    // frame.
    auto future = QtConcurrent::run([pages, widthDots, autoCut] { return processPages(pages, widthDots, autoCut); });
    co_return co_await future;
}

QCoro::Task<std::optional<QByteArray>> encodeLogoFileEscPos(std::optional<QString> path, int widthDots)
{
    // An absent or empty path gives no logo.
    if (!path || path->isEmpty())
        co_return std::nullopt;
    try {
        const QString file = *path;
        auto reading = QtConcurrent::run([file]() -> QByteArray {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        });
        const QByteArray bytes = co_await reading;
        if (bytes.isEmpty())
            co_return std::nullopt;
        auto encoding = QtConcurrent::run([bytes, widthDots] { return encodeLogoRaster(bytes, widthDots); });
        const QByteArray encoded = co_await encoding;
        // Bytes that do not decode as an image give an empty array here, not nullopt.
        co_return encoded;
    } catch (...) {
        // Any exception while reading or encoding also gives no logo.
        co_return std::nullopt;
    }
}

} // namespace ImagePrinter
