#pragma once

#include <QString>
#include <QVariantList>

#include <QtGlobal>

class QByteArray;

// The pages of a PDF drawn for the raster print path (PrintingPlatform::encodePage), or why they
// could not be.
struct PdfPages
{
    QVariantList pages;
    QString error;
};

// What the PDF module (pdfmodule.cpp, which links the PDF library) offers the host: the printing
// plug-in opens it on the first PDF it reads (PrintingPlugin::pdfModule), so that start-up does not
// load that library and the image decoders it brings.
struct PdfModuleEntries
{
    // Each page rendered straight at `widthPx` pixels wide; callable from any thread.
    PdfPages (*render)(const QByteArray &pdf, int widthPx);
};

extern "C" Q_DECL_EXPORT const PdfModuleEntries *zembiraPdfModule();
