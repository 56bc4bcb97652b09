#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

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
// read opens it, and every call reaches it with its arguments and answers intact.
TEST(DeferredPdf, IsNotLoadedWithTheHostAndOpensOnFirstUse)
{
    for (const char *library : {"/libQt6Pdf.so", "/libopenjp2.so"})
        EXPECT_FALSE(loaded(library)) << library;

    const QByteArray pdf = halfBlackPage();
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    {
        QPdfDocument doc;
        doc.load(&buffer);
        EXPECT_TRUE(loaded("/libQt6Pdf.so"));
        EXPECT_EQ(doc.status(), QPdfDocument::Status::Ready);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pagePointSize(0), QSizeF(200, 100));
        const QImage image = doc.render(0, QSize(40, 20));
        ASSERT_EQ(image.size(), QSize(40, 20));
        // Ink on the left half only (the page itself is left unpainted).
        const QRgb ink = image.pixel(5, 10);
        const QRgb paper = image.pixel(35, 10);
        EXPECT_TRUE(qAlpha(ink) == 255 && qGray(ink) < 64) << std::hex << ink;
        EXPECT_TRUE(qAlpha(paper) < 64 || qGray(paper) > 192) << std::hex << paper;
    }
    QPdfDocument unreadable;
    QBuffer garbage;
    garbage.setData("not a pdf");
    garbage.open(QIODevice::ReadOnly);
    unreadable.load(&garbage);
    EXPECT_NE(unreadable.status(), QPdfDocument::Status::Ready);
}
