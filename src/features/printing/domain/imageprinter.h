#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class PrintingPlatform;

// Turns pictures into ESC/POS raster bytes (GS v 0): pages painted at the paper's width (the strict
// receipt, thermal labels), pages of a PDF rendered by the host's rasteriser, and the shop logo at
// the top of a raw receipt. The pixel work runs on a background worker.
namespace ImagePrinter {

inline constexpr int kPageThreshold = 200;
inline constexpr int kLogoThreshold = 180;
inline constexpr int kInkLimit = 248;
inline constexpr int kMaxRowsPerCommand = 65535;

// The framed job: ESC @, one raster image per page, ESC 2, then the cut sequence when asked.
QCoro::Task<QByteArray> pdfToEscPosImage(PrintingPlatform &platform, QByteArray pdf, int widthDots,
                                         bool autoCut = true);
// The logo as one centred raster command as wide as the paper; empty when the file is no image,
// none when there is no file or anything fails.
QCoro::Task<std::optional<QByteArray>> encodeLogoFileEscPos(std::optional<QString> path, int widthDots);

// The worker's part, callable directly: pages rendered (any format) to framed bytes.
QByteArray processPages(const QList<QImage> &pages, int widthDots, bool autoCut);
QByteArray encodeLogoRaster(const QByteArray &fileBytes, int widthDots);
// One page to its raster command(s): flattened, scaled to the paper, trimmed and thresholded.
QByteArray rasterisePage(const QImage &page, int widthDots);
// A page already as wide as the paper to its raster command(s) in one pass over its pixels: blank
// rows cut off the top and bottom, grey below the page threshold black, packed.
QByteArray packPage(const QImage &page);
// A raster job around the commands: ESC @, the commands, ESC 2, then the cut sequence when asked.
QByteArray frameRaster(const QByteArray &commands, bool autoCut);

// The image flattened onto white, as 32-bit RGB.
QImage flattenOnWhite(const QImage &image);
// Blank rows (no red below 248) cut off the top and bottom; a blank page keeps its last row.
QImage trimVerticalWhitespace(const QImage &image);
// Grey by the BT.601 weights, then black below the cutoff: one byte per pixel, 0 black, 255 white.
QImage toBlackAndWhite(const QImage &image, int cutoff);
// GS v 0 commands for a black-and-white image (a pixel is black when its red is below 128); an
// image taller than one command can describe goes out as several.
QByteArray encodeImageGsV0(const QImage &image);

} // namespace ImagePrinter
