/*
 * Serves the printing channel. rasterizePdf renders PDF pages to images on a worker thread through
 * the PDF module, and layoutPdf hands a PDF to the print dialog module. Both modules are opened
 * with LateModule::entries from hostModuleFolders only when first needed. Arguments are checked
 * before any module is opened. Each call either answers its result with an error here or passes
 * the result on to the module's work.
 */
#include "host/plugins/printing/printingplugin.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "core/platform/latemodule.h"
#include "host/pluginregistry.h"
#include "host/plugins/deferredplugin.h"
#include "host/plugins/printing/pdfmodule.h"
#include "host/plugins/printing/printdialog.h"

using namespace Qt::Literals::StringLiterals;

const PdfModuleEntries *PrintingPlugin::pdfModule(QString *error)
{
    static QString failure;
    // A function-local static is initialised only once, even when worker threads race to it, so
    // the module is opened at most once. A failed open is not retried, and failure keeps its
    // reason for every later caller.
    static const PdfModuleEntries *const module = [] {
        const QString fileName = QStringLiteral(ZEMBIRA_PDF_MODULE);
        const PdfModuleEntries *opened =
            LateModule::entries<PdfModuleEntries>(hostModuleFolders(), fileName, "zembiraPdfModule", &failure);
        if (!opened)
            AppLog::e(LogTag::plugins, u"Cannot load "_s + fileName, failure);
        return opened;
    }();
    // The reason from that first attempt, empty when the module opened.
    if (error)
        *error = failure;
    return module;
}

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
    // toInt gives 0 for a missing or non-numeric width, which this check refuses.
    if (pdf.isEmpty() || width <= 0 || width > 10000) {
        result->error(u"invalid-argument"_s, u"rasterizePdf needs a PDF and a width of 1 to 10000 pixels"_s);
        return;
    }
    // Parented to the plugin, so its finished handler runs on the plugin's thread; it deletes
    // itself with deleteLater once it has read the result.
    auto *watcher = new QFutureWatcher<PdfPages>(this);
    connect(watcher, &QFutureWatcher<PdfPages>::finished, this, [watcher, result] {
        const PdfPages outcome = watcher->result();
        watcher->deleteLater();
        if (outcome.error.isEmpty())
            result->success(outcome.pages);
        else
            result->error(u"render-failed"_s, outcome.error);
    });
    // Both the module load and the rendering run on the thread pool, so a first call's library
    // load does not block the event loop. A load failure comes back as an ordinary PdfPages error.
    watcher->setFuture(QtConcurrent::run([pdf, width] {
        QString error;
        const PdfModuleEntries *module = pdfModule(&error);
        return module ? module->render(pdf, width) : PdfPages{{}, u"The PDF reader could not be loaded: "_s + error};
    }));
}

void PrintingPlugin::layoutPdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    const QByteArray pdf = call.args().value(u"pdf"_s).toByteArray();
    const QString name = call.args().value(u"name"_s).toString();
    const QSizeF points(call.args().value(u"width"_s).toDouble(), call.args().value(u"height"_s).toDouble());
    // The negated form also refuses NaN sizes, since every comparison with NaN is false. A missing
    // width or height reads as 0 and is refused.
    if (pdf.isEmpty() ||
        !(points.width() > 0 && points.width() < 10000 && points.height() > 0 && points.height() < 10000)) {
        result->error(u"invalid-argument"_s, u"layoutPdf needs a PDF and a page size in points"_s);
        return;
    }
    QString error;
    const QString fileName = QStringLiteral(ZEMBIRA_PRINT_DIALOG_MODULE);
    const auto *dialog =
        LateModule::entries<PrintDialogEntries>(hostModuleFolders(), fileName, "zembiraPrintDialogModule", &error);
    if (!dialog) {
        AppLog::e(LogTag::plugins, u"Cannot load "_s + fileName, error);
        result->error(u"print_failed"_s, u"Printing could not be loaded: "_s + error);
        return;
    }
    // The result is handed on and is answered once the dialog closes, not here.
    dialog->printPdf(m_window, pdf, name, points, result);
}
