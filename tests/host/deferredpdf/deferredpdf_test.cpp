#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "core/platform/printingplatform.h"
#include "host/plugins/printing/pdfmodule.h"
#include "host/plugins/printing/printingplugin.h"
#include "loadedlibraries.h"

namespace {
// A one-page PDF of 200 x 100 points, black on its left half.
QByteArray halfBlackPage()
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
    painter.end();
    return pdf;
}
} // namespace

// Linking the host loads neither the PDF library nor the image decoders it brings; the first PDF
// read opens it (through the host's PDF module), and every page comes back drawn at the width asked.
TEST(DeferredPdf, IsNotLoadedWithTheHostAndOpensOnFirstUse)
{
    for (const char *library : {"/libQt6Pdf.so", "/libopenjp2.so"})
        EXPECT_FALSE(loaded(library)) << library;

    QString error;
    const PdfModuleEntries *module = PrintingPlugin::pdfModule(&error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    const PdfPages read = module->render(halfBlackPage(), 40);
    EXPECT_TRUE(loaded("/libQt6Pdf.so"));
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.pages.size(), 1);
    // 200 x 100 points drawn 40 pixels wide.
    const QImage image = PrintingPlatform::decodePage(read.pages.front().toMap());
    ASSERT_EQ(image.size(), QSize(40, 20));
    // Ink on the left half only (the page itself is left unpainted).
    const QRgb ink = image.pixel(5, 10);
    const QRgb paper = image.pixel(35, 10);
    EXPECT_TRUE(qAlpha(ink) == 255 && qGray(ink) < 64) << std::hex << ink;
    EXPECT_TRUE(qAlpha(paper) < 64 || qGray(paper) > 192) << std::hex << paper;

    const PdfPages unreadable = module->render("not a pdf", 40);
    EXPECT_TRUE(unreadable.pages.isEmpty());
    EXPECT_EQ(unreadable.error, QStringLiteral("The PDF could not be read"));
}
