#include "host/plugins/printing/pdfmodule.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

#include <cmath>

#include "core/platform/printingplatform.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each page is rendered straight at the requested pixel width: a roll-width page whose width in
// points was rounded by the PDF writer still comes out exactly as many pixels wide as the printer
// has dots, with no resampling that would blur its rules.
PdfPages render(const QByteArray &pdf, int widthPx)
{
    PdfPages outcome;
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() <= 0) {
        outcome.error = u"The PDF could not be read"_s;
        return outcome;
    }
    for (int i = 0; i < doc.pageCount(); ++i) {
        const QSizeF points = doc.pagePointSize(i);
        if (points.width() <= 0 || points.height() <= 0) {
            outcome.error = u"Page %1 has no size"_s.arg(i + 1);
            return outcome;
        }
        const int height = std::max(1, int(std::round(points.height() * widthPx / points.width())));
        QImage image = doc.render(i, QSize(widthPx, height));
        if (image.isNull()) {
            outcome.error = u"Page %1 could not be rendered"_s.arg(i + 1);
            return outcome;
        }
        outcome.pages.append(PrintingPlatform::encodePage(image));
    }
    return outcome;
}

const PdfModuleEntries entries{render};

} // namespace

const PdfModuleEntries *zembiraPdfModule()
{
    return &entries;
}
