#pragma once

#include <QPointer>
#include <QWidget>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;
struct PdfModuleEntries;

// Printing services of the host: renders PDF pages for the raster print path (pdfmodule.h, a
// module opened on the first PDF read), and prints a PDF through the system print dialog
// (printdialog.h, a module opened on the first PDF printed).
class PrintingPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    // The PDF module, opened on the first call (from any thread); null when it cannot be had, with
    // `error` saying why.
    static const PdfModuleEntries *pdfModule(QString *error);
    explicit PrintingPlugin(BinaryMessenger *messenger, QWidget *window = nullptr);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    // rasterizePdf {pdf: bytes, width: pixels} -> list of pages (see PrintingPlatform::encodePage).
    void rasterizePdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result);
    // layoutPdf {pdf: bytes, name: job name, width, height: page points} -> once the print dialog
    // has closed, true when the user printed and false when the user cancelled; when the user
    // prints, every page of the PDF goes out on pages of exactly that size with no margins,
    // whatever the dialog chose.
    void layoutPdf(const MethodCall &call, const std::shared_ptr<MethodResult> &result);

    QPointer<QWidget> m_window;
};
