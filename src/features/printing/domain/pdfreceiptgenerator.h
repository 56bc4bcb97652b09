#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

struct Receipt;

// Draws the strict receipt: one page as wide as the roll's printable width and as tall as its
// content, laid out in two passes (measure every row, then paint) on Noto Sans, with fallback faces
// for Devanagari, Tamil and Bengali. The page goes out as a PDF or is painted straight onto a
// roll-wide image for the printer; both carry the same rows at the same places.
namespace PdfReceiptGenerator {

// Page width in points for a paper width: dots x 72 / 203.
double getPageWidth(int mm);
double paperMmToFontScale(int mm);

// A saved bill's receipt as a PDF page for the paper.
QByteArray generateReceipt(const Receipt &receipt, int paperWidthMm);
QByteArray generateDemoReceipt(const QString &currencySymbol, int paperWidthMm, bool symbolOnTotalsOnly,
                               const QDateTime &now);
// The same pages on white RGB images exactly widthDots wide (the printer's dots), black ink,
// untrimmed: what strict printing rasterises without a PDF.
QImage receiptImage(const Receipt &receipt, int paperWidthMm, int widthDots);
QImage demoReceiptImage(const QString &currencySymbol, int paperWidthMm, bool symbolOnTotalsOnly, const QDateTime &now,
                        int widthDots);
// Loads both faces ahead of the first receipt. Never fails.
void prewarmFonts();

} // namespace PdfReceiptGenerator
