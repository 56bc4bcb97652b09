/*
 * Asks the host's printing channel to rasterise a PDF into page images or to show the print
 * dialog, and converts pages to and from a map of width, height and raw ARGB32 bytes that can
 * cross the channel. rasterizePdf decodes each page map that comes back with decodePage and
 * refuses the whole answer at the first page that fails to decode.
 */
#include "core/platform/printingplatform.h"

#include "core/platform/channels.h"

using namespace Qt::Literals::StringLiterals;

const Provider<PrintingPlatform> printingPlatformProvider(u"printingPlatformProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<PrintingPlatform>(c.messenger());
});

PrintingPlatform::PrintingPlatform(BinaryMessenger *messenger, QObject *parent)
    : QObject(parent), m_channel(Channels::printing, messenger)
{
}

QCoro::Task<QList<QImage>> PrintingPlatform::rasterizePdf(QByteArray pdf, int widthPx)
{
    const QVariantMap args{{u"pdf"_s, pdf}, {u"width"_s, widthPx}};
    const QVariant answer = co_await m_channel.invokeMethod(u"rasterizePdf"_s, args);
    QList<QImage> pages;
    const QVariantList list = answer.toList();
    for (const QVariant &page : list) {
        const QImage image = decodePage(page.toMap());
        // decodePage answers a null image for a bad size or byte count, so one bad page throws and
        // no partial list of pages is returned.
        if (image.isNull())
            throw PlatformException(u"bad_page"_s, u"The rasteriser answered a page that is no image"_s);
        pages.append(image);
    }
    co_return pages;
}

QCoro::Task<bool> PrintingPlatform::layoutPdf(QByteArray pdf, QString name, QSizeF pagePoints)
{
    const QVariantMap args{
        {u"pdf"_s, pdf}, {u"name"_s, name}, {u"width"_s, pagePoints.width()}, {u"height"_s, pagePoints.height()}};
    const QVariant answer = co_await m_channel.invokeMethod(u"layoutPdf"_s, args);
    // Only the host's own word counts as printed: an answer that says neither is no print.
    if (answer.typeId() != QMetaType::Bool)
        throw PlatformException(u"bad_answer"_s, u"The print dialog did not say whether it printed"_s);
    co_return answer.toBool();
}

QVariantMap PrintingPlatform::encodePage(const QImage &page)
{
    // Converting first fixes the layout at four bytes per pixel whatever the source format, so
    // each row below is exactly width × 4 bytes.
    const QImage rgb = page.convertToFormat(QImage::Format_ARGB32);
    QByteArray pixels;
    pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 4);
    // Copying row by row takes exactly width × 4 bytes from each scan line, so the result does not
    // depend on the image's bytesPerLine; e.g. a 3 × 2 page gives 24 bytes.
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 4);
    return {{u"width"_s, rgb.width()}, {u"height"_s, rgb.height()}, {u"argb32"_s, pixels}};
}

QImage PrintingPlatform::decodePage(const QVariantMap &page)
{
    const int width = page.value(u"width"_s).toInt();
    const int height = page.value(u"height"_s).toInt();
    const QByteArray pixels = page.value(u"argb32"_s).toByteArray();
    // Example: a 2 × 3 page must carry exactly 24 bytes; 23 or 25 bytes, or a zero width, gives a
    // null QImage.
    if (width <= 0 || height <= 0 || pixels.size() != qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    // Row y starts y × width × 4 bytes into the buffer; e.g. with width 100, row 2 starts at byte
    // 800.
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
    return image;
}
