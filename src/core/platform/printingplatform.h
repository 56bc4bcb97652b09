#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <qcoro/qcorotask.h>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Printing services of the host: PDF rasterising and the system print dialog.
class PrintingPlatform : public QObject
{
    Q_OBJECT
public:
    explicit PrintingPlatform(BinaryMessenger *messenger, QObject *parent = nullptr);

    // Every page of the PDF rendered on white, scaled to exactly widthPx pixels across (the
    // printer's dots), in page order. Throws PlatformException when the PDF cannot be rendered.
    QCoro::Task<QList<QImage>> rasterizePdf(QByteArray pdf, int widthPx);
    // The system print dialog for the PDF as job `name`, on pages of the given size in points with
    // no margins (layoutPdf {pdf, name, width, height}); completes when the dialog has closed with
    // true when the user printed and false when the user cancelled. Throws PlatformException when
    // the host cannot print it, or answers neither.
    QCoro::Task<bool> layoutPdf(QByteArray pdf, QString name, QSizeF pagePoints);

    // How a rendered page travels over the channel: raw 32-bit pixels, lossless and cheap.
    static QVariantMap encodePage(const QImage &page);
    static QImage decodePage(const QVariantMap &page);

private:
    MethodChannel m_channel;
};

extern const Provider<PrintingPlatform> printingPlatformProvider;
