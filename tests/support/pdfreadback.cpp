/*
 * Writes the PDF to a temporary file and runs poppler's tools on it in turn: pdfinfo for the page
 * count and then the page sizes, pdftotext for the text, and pdffonts for the fonts. A failing
 * tool does not stop the rest; it overwrites `error` and its empty output parses as nothing found.
 */
#include "pdfreadback.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {
// Waits at most 30 s; a timeout, a crash or a nonzero exit puts the tool's stderr into `error` and
// returns an empty string.
QString run(const QString &program, const QStringList &args, QString &error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

PdfReadback::PdfReadback(const QByteArray &pdf)
{
    // The file is removed when `file` goes out of scope at the end of the constructor, after every
    // tool has read it.
    QTemporaryFile file(QStringLiteral("readback-XXXXXX.pdf"));
    if (!file.open()) {
        error = QStringLiteral("no temporary file");
        return;
    }
    file.write(pdf);
    // The tools are separate processes and read the file from disk, so the written bytes must be
    // flushed first.
    file.flush();
    const QString path = file.fileName();

    const QString info = run(QStringLiteral("pdfinfo"), {path}, error);
    const auto pagesMatch =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    // Without a Pages line, for example when pdfinfo failed, pages stays 0 and the size query is
    // skipped.
    pages = pagesMatch.hasMatch() ? pagesMatch.captured(1).toInt() : 0;
    if (pages > 0) {
        // With -f 1 -l N, pdfinfo prints one "Page n size:" line per page, so a 3-page PDF yields
        // three sizes.
        const QString sizes =
            run(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), path}, error);
        const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                      QRegularExpression::MultilineOption);
        for (auto it = size.globalMatch(sizes); it.hasNext();) {
            const auto m = it.next();
            pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
    QString text = run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}, error);
    // pdftotext ends every page with a form feed; dropping the last one keeps split from adding an
    // empty page, so "a\fb\f" gives ["a", "b"].
    if (text.endsWith(u'\f'))
        text.chop(1);
    pageTexts = text.split(u'\f');

    const QStringList fontLines = run(QStringLiteral("pdffonts"), {path}, error).split(u'\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per font: name type encoding emb sub uni object ID.
    for (int i = 2; i < fontLines.size(); ++i) {
        const QStringList cols = fontLines.at(i).split(u' ', Qt::SkipEmptyParts);
        if (cols.size() < 7)
            continue;
        fonts << cols.first();
        // The type column can hold spaces ("Type 1"), so the emb column is counted from the right,
        // where it is fifth from the end.
        if (cols.at(cols.size() - 5) != u"yes")
            allFontsEmbedded = false;
    }
}
