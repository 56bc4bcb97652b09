/*
 * Runs PrintingPlatform::layoutPdf twice on an in-memory three-page label PDF, once accepting the
 * print dialog with the print-to-file printer and once rejecting it, and checks that the coroutine
 * answers true or false to match. Each round starts the coroutine, polls until the window's child
 * dialog named "printDialog" is visible, then acts on it. After both rounds the file written in
 * the accepted round is read back and must hold three pages, all on the label's own size.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>

#include <optional>

#include "core/platform/printingplatform.h"
#include "hostworld.h"
#include "pdfreadback.h"

namespace {
// A three-page PDF on 60 × 40 mm pages.
QByteArray labelPdf()
{
    // The PDF is written through a QBuffer into this byte array, so no file on disk is involved.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Zero margins make each page exactly the 60 × 40 mm page size.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(60, 40), QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    for (int i = 0; i < 3; ++i) {
        // A new page starts only between drawings, so three drawings give three pages and never a
        // trailing blank one.
        if (i > 0)
            writer.newPage();
        p.drawText(QPointF(200, 600), QStringLiteral("Tea %1").arg(i + 1));
    }
    p.end();
    return bytes;
}
} // namespace

TEST(PrintingPlugin, PrintDialogPrintsTheLabelOnItsOwnPageSize)
{
    HostWorld world;
    PrintingPlatform printing(&world.messenger);
    const QString out = world.env.dataDir() + QStringLiteral("/printed.pdf");
    for (const bool print : {true, false}) {
        // The answer says whether the pages went out: a cancelled dialog is no print.
        std::optional<bool> printed;
        const QByteArray pdf = labelPdf();
        // The label size in points: 60 mm × 72 / 25.4 ≈ 170.08 and 40 mm × 72 / 25.4 ≈ 113.39.
        const QSizeF page(170.08, 113.39);
        auto run = [&]() -> QCoro::Task<> {
            printed = co_await printing.layoutPdf(pdf, QStringLiteral("Label - Tea"), page);
        };
        // The task object is kept alive so the coroutine can go on running while the test polls
        // for the dialog.
        auto task = run();
        QPrintDialog *dialog = nullptr;
        ASSERT_TRUE(pollUntil([&] {
            dialog = world.window.findChild<QPrintDialog *>(QStringLiteral("printDialog"));
            return dialog && dialog->isVisible();
        }));
        if (print) {
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(out);
            // The slot is invoked by name, the same way a press of the dialog's own button would
            // reach it.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        // The coroutine only sets printed once the dialog has closed, so the test waits for that
        // before comparing.
        ASSERT_TRUE(pollUntil([&] { return printed.has_value(); }));
        EXPECT_EQ(*printed, print);
    }
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfReadback printed(file.readAll());
    EXPECT_EQ(printed.pages, 3);
    // The read-back sizes are compared in whole points, 170 × 113.
    for (const QSizeF &s : printed.pageSizes)
        EXPECT_EQ(s, QSizeF(170, 113));
}
