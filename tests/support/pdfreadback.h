#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A PDF read back with poppler's command-line tools (pdfinfo, pdftotext, pdffonts).
struct PdfReadback
{
    explicit PdfReadback(const QByteArray &pdf);

    int pages = 0;
    // Page sizes in points, one per page.
    QList<QSizeF> pageSizes;
    // Each page's text in reading order (pdftotext without layout), one entry per page.
    QStringList pageTexts;
    // The names of the fonts used, and whether each is embedded.
    QStringList fonts;
    bool allFontsEmbedded = true;
    // Set when a tool failed; the fields above are then incomplete.
    QString error;

    QString text() const { return pageTexts.join(u'\f'); }
};
