#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>

#include "core/platform/methodchannel.h"

// What the print dialog's module (printdialog.cpp, which links Qt PrintSupport) offers the host:
// the printing plug-in opens it on the first PDF it is asked to print.
struct PrintDialogEntries
{
    // Shows the system print dialog over `window`; when the user prints, every page of the PDF goes
    // out on pages of exactly `points` with no margins, whatever the dialog chose. `result` is
    // answered once the dialog has closed: true when the pages were printed, false when the user
    // cancelled the dialog, or the error "print_failed".
    void (*printPdf)(QWidget *window, const QByteArray &pdf, const QString &name, const QSizeF &points,
                     const std::shared_ptr<MethodResult> &result);
};

extern "C" Q_DECL_EXPORT const PrintDialogEntries *zembiraPrintDialogModule();
