/*
 * Shows the system print dialog for a PDF and, when the user accepts, paints every page onto
 * margin-free pages of the requested size. printPdf creates a shared printer, opens the dialog
 * without blocking, and answers the result from the dialog's finished signal. printPdfPages
 * renders each page at the printer's own pixel size and draws it there. The module exposes
 * printPdf through one static entries table returned by zembiraPrintDialogModule.
 */
#include "host/plugins/printing/printdialog.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::Literals::StringLiterals;

namespace {
// ExactMatch keeps the custom size in points instead of snapping to the nearest standard paper
// size, so a label page stays exactly its own size.
QPageLayout labelLayout(const QSizeF &points, const QString &name)
{
    return QPageLayout(QPageSize(points, QPageSize::Point, name, QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF());
}

// Draws each page of the PDF onto the printer's pages, rendered at the printer's resolution.
QString printPdfPages(QPrinter &printer, const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.pageCount() <= 0)
        return u"The PDF could not be read"_s;
    QPainter painter;
    if (!painter.begin(&printer))
        return u"The printer could not start the job"_s;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // newPage is called only between pages, because painter.begin has already opened the first
        // page.
        if (i > 0 && !printer.newPage())
            return u"The printer could not start a new page"_s;
        // With full page set, the paper rect covers the whole sheet in device pixels; e.g. a
        // 288×144-point label at 1200 dpi is 4 by 2 inches, or 4800×2400 pixels.
        const QRectF target = printer.paperRect(QPrinter::DevicePixel);
        const QImage image = doc.render(i, target.size().toSize());
        painter.drawImage(target, image);
    }
    painter.end();
    return {};
}

void printPdf(QWidget *window, const QByteArray &pdf, const QString &name, const QSizeF &points,
              const std::shared_ptr<MethodResult> &result)
{
    // Shared so that the printer outlives this call: the dialog holds only a raw pointer, and the
    // finished handler keeps its own copy.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(name);
    printer->setPageLayout(labelLayout(points, name));
    printer->setFullPage(true);
    auto *dialog = new QPrintDialog(printer.get(), window);
    dialog->setObjectName(u"printDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the connection's context, so the handler goes away with it; WA_DeleteOnClose
    // frees the dialog after finished has run.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, pdf, points, name, result](int code) {
        if (code == QDialog::Accepted) {
            // The document keeps its own page whatever the dialog chose.
            printer->setPageLayout(labelLayout(points, name));
            printer->setFullPage(true);
            const QString error = printPdfPages(*printer, pdf);
            if (!error.isEmpty()) {
                result->error(u"print_failed"_s, error);
                return;
            }
        }
        // Whether anything went to the printer: a cancelled dialog is no print.
        result->success(code == QDialog::Accepted);
    });
    // open() is window-modal and returns at once; the result is answered later, from finished.
    dialog->open();
}

const PrintDialogEntries entries{printPdf};

} // namespace

const PrintDialogEntries *zembiraPrintDialogModule()
{
    return &entries;
}
