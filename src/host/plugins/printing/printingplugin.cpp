#include "host/plugins/printing/printingplugin.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

#include "core/platform/channels.h"
#include "core/platform/printingplatform.h"
#include "host/hostmodule.h"
#include "host/pluginregistry.h"
#include "host/plugins/printing/printdialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct RenderOutcome
{
    QVariantList pages;
    QString error;
};

// Each page is rendered straight at the requested pixel width: a roll-width page whose width in
// points was rounded by the PDF writer still comes out exactly as many pixels wide as the printer
// has dots, with no resampling that would blur its rules.
RenderOutcome render(const QByteArray &pdf, int widthPx)
{
    RenderOutcome outcome;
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

} // namespace

PrintingPlugin::PrintingPlugin(BinaryMessenger *messenger, QWidget *window)
    : HostPlugin(Channels::printing, messenger), m_window(window)
{
}

void PrintingPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new PrintingPlugin(registrar.messenger(), registrar.view()));
}

void PrintingPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method == u"rasterizePdf")
        rasterizePdf(call, result);
    else if (call.method == u"layoutPdf")
        layoutPdf(call, result);
    else
        result->notImplemented();
}

void PrintingPlugin::rasterizePdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QByteArray pdf = call.args().value(u"pdf"_s).toByteArray();
    const int width = call.args().value(u"width"_s).toInt();
    if (pdf.isEmpty() || width <= 0 || width > 10000) {
        result->error(u"invalid-argument"_s, u"rasterizePdf needs a PDF and a width of 1 to 10000 pixels"_s);
        return;
    }
    auto *watcher = new QFutureWatcher<RenderOutcome>(this);
    connect(watcher, &QFutureWatcher<RenderOutcome>::finished, this, [watcher, result] {
        const RenderOutcome outcome = watcher->result();
        watcher->deleteLater();
        if (outcome.error.isEmpty())
            result->success(outcome.pages);
        else
            result->error(u"render-failed"_s, outcome.error);
    });
    watcher->setFuture(QtConcurrent::run([pdf, width] { return render(pdf, width); }));
}

void PrintingPlugin::layoutPdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QByteArray pdf = call.args().value(u"pdf"_s).toByteArray();
    const QString name = call.args().value(u"name"_s).toString();
    const QSizeF points(call.args().value(u"width"_s).toDouble(), call.args().value(u"height"_s).toDouble());
    if (pdf.isEmpty() ||
        !(points.width() > 0 && points.width() < 10000 && points.height() > 0 && points.height() < 10000)) {
        result->error(u"invalid-argument"_s, u"layoutPdf needs a PDF and a page size in points"_s);
        return;
    }
    QString error;
    const auto print = reinterpret_cast<PrintPdfFunction>(
        HostModule::symbol(QStringLiteral(ZEMBIRA_PRINT_DIALOG_MODULE), "zembiraPrintPdf", &error));
    if (!print) {
        result->error(u"print_failed"_s, u"Printing could not be loaded: "_s + error);
        return;
    }
    print(m_window, pdf, name, points, result);
}
