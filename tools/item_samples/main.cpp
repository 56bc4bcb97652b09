// Build-time tool: reads the sample-picture catalogue (one entry per line: id, label, keywords
// separated by "|", symbol) and writes the catalogue's C++ data with its alias table, one drawn
// JPEG per id and the resource list that serves them as "assets/item_samples/<id>.jpg".
// The pictures are drawings: a tinted square with the entry's symbol and label.

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {
struct Entry
{
    QString id;
    QString label;
    QStringList keywords;
    QString symbol;
};

QString cString(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

QByteArray catalogueSource(const std::vector<Entry> &entries)
{
    QString out;
    QTextStream s(&out);
    s << "// Generated at build time from resources/item_samples/catalog.tsv; do not edit.\n"
         "#include \"features/inventory/domain/itemimagecatalogdata.h\"\n\n"
         "namespace ItemImageCatalogData {\n\nconst char *const keywords[] = {\n";
    std::size_t total = 0;
    for (const Entry &e : entries)
        for (const QString &k : e.keywords) {
            s << "    " << cString(k) << ",\n";
            ++total;
        }
    s << "};\nconst std::size_t keywordCount = " << total << ";\n\nconst Entry entries[] = {\n";
    std::size_t at = 0;
    for (const Entry &e : entries) {
        s << "    {" << cString(e.id) << ", " << cString(e.label) << ", " << at << ", " << e.keywords.size() << "},\n";
        at += e.keywords.size();
    }
    s << "};\nconst std::size_t entryCount = " << entries.size() << ";\n\n";
    // Each keyword maps to the last entry listing it; rows keep the order of first appearance.
    QStringList order;
    QHash<QString, QString> target;
    for (const Entry &e : entries)
        for (const QString &k : e.keywords) {
            if (!target.contains(k))
                order << k;
            target[k] = e.id;
        }
    s << "const Alias aliases[] = {\n";
    for (const QString &k : order)
        s << "    {" << cString(k) << ", " << cString(target.value(k)) << "},\n";
    s << "};\nconst std::size_t aliasCount = " << order.size() << ";\n\n} // namespace ItemImageCatalogData\n";
    s.flush();
    return out.toUtf8();
}

QColor tintFor(const QString &id)
{
    const QByteArray h = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    const int hue = (quint8(h[0]) << 8 | quint8(h[1])) % 360;
    return QColor::fromHsl(hue, 150, 222);
}

QImage draw(const Entry &e, const QFont &emojiFont, bool emojiUsable)
{
    constexpr int side = 192;
    QImage img(side, side, QImage::Format_RGB32);
    const QColor tint = tintFor(e.id);
    img.fill(tint);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect symbolBox(0, 14, side, 124);
    const QRawFont raw = QRawFont::fromFont(emojiFont);
    bool drawn = false;
    if (emojiUsable && !e.symbol.isEmpty() && raw.isValid()) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(e.symbol);
        if (!glyphs.isEmpty() && glyphs.first() != 0) {
            p.setFont(emojiFont);
            p.drawText(symbolBox, Qt::AlignCenter, e.symbol);
            drawn = true;
        }
    }
    if (!drawn) {
        // A drawn symbol: the label's initial on a darker disc.
        const QColor disc = QColor::fromHsl(tint.hslHue(), 120, 110);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QPoint(side / 2, symbolBox.center().y()), 48, 48);
        QFont f(QStringLiteral("Inter"));
        f.setPixelSize(56);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(symbolBox, Qt::AlignCenter, e.label.left(1).toUpper());
    }
    QFont labelFont(QStringLiteral("Inter"));
    labelFont.setPixelSize(17);
    labelFont.setBold(true);
    p.setFont(labelFont);
    p.setPen(QColor::fromHsl(tint.hslHue(), 90, 45));
    const QRect labelBox(8, 146, side - 16, 36);
    p.drawText(labelBox, Qt::AlignCenter,
               QFontMetrics(labelFont).elidedText(e.label, Qt::ElideRight, labelBox.width()));
    p.end();
    return img;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: item_samples CATALOG.tsv OUT.cpp OUT_DIR OUT.qrc\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    std::vector<Entry> entries;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).chopped(1);
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cols = line.split(u'\t');
        if (cols.size() < 3) {
            std::fprintf(stderr, "%s:%d: expected id, label, keywords\n", qPrintable(args[1]), lineNo);
            return 1;
        }
        entries.push_back(Entry{cols[0], cols[1], cols[2].split(u'|'), cols.value(3)});
    }

    if (!writeIfChanged(args[2], catalogueSource(entries)))
        return 1;

    const int emojiId =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
    QFont emojiFont(QStringLiteral("Noto Color Emoji"));
    emojiFont.setPixelSize(96);
    const bool emojiUsable = emojiId >= 0 || QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"));

    const QString folder = args[3] + QStringLiteral("/assets/item_samples");
    QDir().mkpath(folder);
    QString qrc = QStringLiteral("<RCC>\n  <qresource prefix=\"/\">\n");
    for (const Entry &e : entries) {
        const QString rel = QStringLiteral("assets/item_samples/") + e.id + QStringLiteral(".jpg");
        if (!draw(e, emojiFont, emojiUsable).save(args[3] + u'/' + rel, "JPEG", 82)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
            return 1;
        }
        qrc += QStringLiteral("    <file alias=\"%1\">%2</file>\n").arg(rel, args[3] + u'/' + rel);
    }
    qrc += QStringLiteral("  </qresource>\n</RCC>\n");
    return writeIfChanged(args[4], qrc.toUtf8()) ? 0 : 1;
}
