/*
 * Lays out a sale receipt, or a fixed demo receipt, as rows on one page that is as wide as the
 * paper roll and as tall as its contents. It then paints that page either into a single-page PDF
 * or into a raster image as many dots wide as a thermal printer. receiptPage and demoPage fill a
 * Page through its adding helpers in reading order. Painting takes two passes that must run in
 * this order: measureAll fixes each row's height on the target device's metrics, then paintAll
 * walks down the page by those heights. Lengths are in points, and font sizes are multiplied by
 * the paper's scale.
 */
#include "features/printing/domain/pdfreceiptgenerator.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

#include "core/logging/applog.h"
#include "features/printing/domain/papercolors.h"
#include "features/printing/domain/printsettings.h"
#include "features/printing/domain/receipt.h"

using namespace Qt::Literals::StringLiterals;

namespace PdfReceiptGenerator {

namespace {

// Points of white space above the first row, below the last, and at each side of every row; the
// content width loses it twice.
constexpr double kMargin = 2;
// Points between neighbouring cells of a table row; table() reserves one for each gap.
constexpr double kGap = 4;

struct Fonts
{
    QFont regular;
    QFont bold;
};

// Noto Sans first; the script faces cover what it lacks (Hindi, Tamil, Bengali). Without Noto
// Sans the standard PDF face stands in and the receipt still prints.
const Fonts &loadFonts()
{
    // Built on the first call and kept for the life of the program, so every later call returns
    // the same two fonts.
    static const Fonts fonts = [] {
        const bool haveNoto = QFontDatabase::families().contains(u"Noto Sans"_s);
        QFont regular;
        regular.setFamilies(haveNoto ? QStringList{u"Noto Sans"_s, u"Noto Sans Devanagari"_s, u"Noto Sans Tamil"_s,
                                                   u"Noto Sans Bengali"_s, u"Lohit Devanagari"_s, u"Lohit Tamil"_s}
                                     : QStringList{u"Helvetica"_s});
        regular.setStyleStrategy(QFont::PreferAntialias);
        regular.setKerning(true);
        QFont bold = regular;
        bold.setWeight(QFont::Bold);
        return Fonts{regular, bold};
    }();
    return fonts;
}

// Takes the font by value, so the cached faces are never resized.
QFont sized(QFont font, double size)
{
    font.setPointSizeF(size);
    return font;
}

enum class Kind { Text, Row2, Rule, Image, Cells };

struct Cell
{
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    double width = 0;
    int maxLines = 0; // 0: as many as the text needs
};

struct Row
{
    Kind kind = Kind::Text;
    QFont font;
    QString text;
    QString right;
    Qt::Alignment align = Qt::AlignLeft;
    bool singleBlock = false;
    QImage image;
    // Height in points that a Rule or Image row takes; for an image it is also the most height it
    // may be scaled to.
    double band = 0;
    QList<Cell> cells;
    Qt::Alignment cellVAlign = Qt::AlignTop;
    double spaceAfter = 0;
    double height = 0; // filled by the measuring pass
};

// The rows of one page, their measuring pass and their painting pass.
class Page
{
public:
    // The width converts the paper's dots at 203 per inch into points and is held in whole points;
    // 576 dots give 576 × 72 / 203 ≈ 204.3 before that.
    Page(int mm) : m_scale(paperMmToFontScale(mm))
    {
        m_pageWidth = QPageSize(QSizeF(getPageWidth(mm), 100), QPageSize::Point).sizePoints().width();
        m_contentWidth = m_pageWidth - 2 * kMargin;
    }

    // Scales a nominal size to this paper: at a scale of 0.5, a size of 10 becomes 5.
    double fs(double size) const { return size * m_scale; }
    double scale() const { return m_scale; }
    double contentWidth() const { return m_contentWidth; }

    // Takes the nominal size and scales it here; cells(), by contrast, expects a font already
    // sized with fs().
    void txt(const QString &text, const QFont &face, double size, Qt::Alignment align = Qt::AlignLeft)
    {
        Row r;
        r.kind = Kind::Text;
        r.font = sized(face, fs(size));
        r.text = text;
        r.align = align;
        m_rows.append(r);
    }
    void center(const QString &text, const QFont &face, double size) { txt(text, face, size, Qt::AlignHCenter); }
    void footerLine(const QString &text, const QFont &face, double size)
    {
        txt(text, face, size, Qt::AlignHCenter);
        m_rows.last().singleBlock = true;
    }
    void row2(const QString &left, const QString &right, const QFont &face, double size)
    {
        Row r;
        r.kind = Kind::Row2;
        r.font = sized(face, fs(size));
        r.text = left;
        r.right = right;
        m_rows.append(r);
    }
    // Both rules draw the same half-point line; the dashed one takes 1 point of height and the
    // solid one 2.
    void dash() { rule(1); }
    void solidLine() { rule(2); }
    // Height and spaceAfter are used as given, so callers pass them already scaled.
    void image(const QImage &img, double height, double spaceAfter)
    {
        Row r;
        r.kind = Kind::Image;
        r.image = img;
        r.band = height;
        r.spaceAfter = spaceAfter;
        m_rows.append(r);
    }
    void cells(QList<Cell> cells, const QFont &font, Qt::Alignment vAlign)
    {
        Row r;
        r.kind = Kind::Cells;
        r.font = font;
        r.cells = std::move(cells);
        r.cellVAlign = vAlign;
        m_rows.append(r);
    }

    // The page's height is the sum of the measured rows, so measuring must finish before the page
    // size can be set and anything painted.
    QByteArray render()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point, so the layout's points map straight onto the PDF
        // page.
        writer.setResolution(72);
        writer.setCreator(u"Zembira"_s);
        const double height = measureAll(writer);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the custom size instead of letting QPageSize snap it to a nearby
        // standard size; the height is rounded up so the last row is not cut.
        writer.setPageSize(
            QPageSize(QSizeF(m_pageWidth, std::ceil(height)), QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter p;
        // If the painter cannot start on the writer, the call throws instead of returning an empty
        // document.
        if (!p.begin(&writer))
            throw std::runtime_error("Could not draw the receipt page");
        paintAll(p);
        p.end();
        return buffer.data();
    }

    // The same page painted straight onto white paper as many dots wide as the printer has: laid
    // out in points on 72-dpi metrics (those of the PDF writer, so every row lands where it does in
    // the PDF) and drawn through one scale to the dots.
    QImage renderImage(int widthDots)
    {
        // A one-pixel image that serves only to lend its font metrics to the measuring pass.
        QImage metrics(1, 1, QImage::Format_RGB32);
        setDpi72(metrics);
        const double height = std::ceil(measureAll(metrics));
        // For example, 576 dots over a 204-point page gives about 2.82 dots per point; the image
        // height is the page height times that, and at least one row.
        const double scale = widthDots / m_pageWidth;
        QImage image(widthDots, std::max(1, int(std::round(height * scale))), QImage::Format_RGB32);
        setDpi72(image);
        image.fill(PaperColors::paper);
        QPainter p;
        if (!p.begin(&image))
            throw std::runtime_error("Could not draw the receipt page");
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        paintAll(p);
        p.end();
        return image;
    }

private:
    static void setDpi72(QImage &image)
    {
        // 72 dots per inch divided by 0.0254 metres per inch is 2834.6, stored as 2835 whole dots
        // per metre.
        const int dotsPerMeter = int(std::round(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }

    // Every row measured on the device's own metrics; the page's height in points.
    double measureAll(QPaintDevice &device)
    {
        // Starts with the top and bottom margins; each row then adds its height and the space
        // after it.
        double height = 2 * kMargin;
        for (Row &r : m_rows) {
            // Figures are widened before measuring, so the row's height is taken at the cell
            // widths it will be painted with.
            if (r.kind == Kind::Cells)
                widenFigures(r, device);
            r.height = measure(r, device);
            height += r.height + r.spaceAfter;
        }
        return height;
    }

    void paintAll(QPainter &p) const
    {
        p.setPen(PaperColors::ink);
        // Rows are placed by the heights measureAll stored; painting before measuring would stack
        // every row near the top margin.
        double y = kMargin;
        for (const Row &r : m_rows) {
            paint(p, r, y);
            y += r.height + r.spaceAfter;
        }
    }

    void rule(double band)
    {
        Row r;
        r.kind = Kind::Rule;
        r.band = band;
        m_rows.append(r);
    }

    static int textFlags(Qt::Alignment align, bool wrap)
    {
        return int(align) | (wrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    }

    static double textHeight(const QFontMetricsF &fm, const QString &text, double width, int maxLines,
                             Qt::Alignment align)
    {
        // A one-line cell never wraps, so its height is one line however long its text is.
        if (maxLines == 1)
            return fm.height();
        // The very tall rectangle leaves the height unbounded so that every wrapped line is
        // counted; an empty text still counts as at least 1 point.
        const double h = fm.boundingRect(QRectF(0, 0, width, 1e7), textFlags(align, true), text).height();
        const double lines = std::max(1.0, h);
        // A line limit caps the height: with maxLines 2 the cap is one line spacing plus one line
        // height; 0 leaves it uncapped.
        return maxLines > 0 ? std::min(lines, fm.lineSpacing() * (maxLines - 1) + fm.height()) : lines;
    }

    // A figure wider than its column takes the room it needs from the item name's cell, so that
    // no amount is ever cut.
    static void widenFigures(Row &r, QPaintDevice &device)
    {
        const QFontMetricsF fm(r.font, &device);
        // Index 0 is the item name; every later cell holds a figure or a column title.
        for (qsizetype i = 1; i < r.cells.size(); ++i) {
            // A figure 30.4 points wide in a 28-point column gives extra = 31 − 28 = 3: the column
            // grows to 31 and the name cell shrinks by 3, never below 0.
            const double extra = std::ceil(fm.horizontalAdvance(r.cells[i].text)) - r.cells[i].width;
            if (extra <= 0)
                continue;
            r.cells[i].width += extra;
            r.cells[0].width = std::max(0.0, r.cells[0].width - extra);
        }
    }

    double measure(const Row &r, QPaintDevice &device) const
    {
        // Metrics come from the device being drawn on, so the measured heights match the painted
        // text.
        const QFontMetricsF fm(r.font, &device);
        switch (r.kind) {
        case Kind::Text:
            return textHeight(fm, r.text, m_contentWidth, 0, r.align);
        case Kind::Row2:
            return fm.height();
        case Kind::Rule:
        case Kind::Image:
            return r.band;
        case Kind::Cells: {
            // As tall as its tallest cell, and never less than one line, even when every cell is
            // empty.
            double h = fm.height();
            for (const Cell &c : r.cells)
                h = std::max(h, textHeight(fm, c.text, c.width, c.maxLines, c.align));
            return h;
        }
        }
        return 0;
    }

    void paint(QPainter &p, const Row &r, double y) const
    {
        const double x = kMargin;
        p.setFont(r.font);
        switch (r.kind) {
        case Kind::Text:
            p.drawText(QRectF(x, y, m_contentWidth, r.height), textFlags(r.align | Qt::AlignTop, true), r.text);
            break;
        case Kind::Row2: {
            // The right text is drawn first across the whole band; the left text then gets only
            // the width the right text leaves, so a long label stays clear of the amount.
            const QRectF band(x, y, m_contentWidth, r.height);
            p.drawText(band, textFlags(Qt::AlignRight | Qt::AlignVCenter, false), r.right);
            const double rightWidth = QFontMetricsF(r.font, p.device()).horizontalAdvance(r.right);
            p.drawText(QRectF(x, y, std::max(0.0, m_contentWidth - rightWidth), r.height),
                       textFlags(Qt::AlignLeft | Qt::AlignVCenter, false), r.text);
            break;
        }
        case Kind::Rule:
            // A half-point line centred in the band: with a band of 2 it starts 0.75 below the
            // row's top.
            p.fillRect(QRectF(x, y + (r.band - 0.5) / 2, m_contentWidth, 0.5), PaperColors::ink);
            break;
        case Kind::Image: {
            // The image is scaled to fit the content width and the band with its proportions kept,
            // then centred across the width.
            const QSizeF size = QSizeF(r.image.size()).scaled(QSizeF(m_contentWidth, r.band), Qt::KeepAspectRatio);
            p.drawImage(QRectF(x + (m_contentWidth - size.width()) / 2, y, size.width(), size.height()), r.image);
            break;
        }
        case Kind::Cells: {
            double cx = x;
            for (const Cell &c : r.cells) {
                const QRectF cell(cx, y, c.width, r.height);
                // The clip is saved and restored around each cell, so one cell's clip does not
                // restrict the next.
                p.save();
                p.setClipRect(cell);
                p.drawText(cell, textFlags(c.align | r.cellVAlign, c.maxLines != 1), c.text);
                p.restore();
                // Each cell starts one gap past the previous one, matching the gaps table()
                // reserved.
                cx += c.width + kGap;
            }
            break;
        }
        }
    }

    double m_scale;
    double m_pageWidth;
    double m_contentWidth;
    QList<Row> m_rows;
};

QString shortDateTime(const QDateTime &t)
{
    // Shown in local time as day/month/two-digit year with 24-hour hours and minutes.
    return t.toLocalTime().toString(u"dd/MM/yy HH:mm"_s);
}

// The cell widths of the item table: the optional columns are fixed, name and total share the rest
// five to three.
struct ReceiptTable
{
    QList<ReceiptColumn> optional; // those shown
    double colWidth = 0;
    double nameWidth = 0;
    double totalWidth = 0;
};

ReceiptTable table(const Page &page, const ReceiptColumnSettings &c)
{
    ReceiptTable t;
    t.optional = c.shownColumns();
    // Each optional column is 28 nominal points wide, scaled and rounded to whole points.
    t.colWidth = std::round(page.scale() * 28);
    // Subtracts every optional column with its gap, plus one more gap before the total, so name
    // and total fill the rest exactly. Example: 200 points with two columns of 28 leaves 200 − 64
    // − 4 = 132, split into 82.5 for the name and 49.5 for the total.
    const double free = page.contentWidth() - t.optional.size() * (t.colWidth + kGap) - kGap;
    t.nameWidth = free * 5 / 8;
    t.totalWidth = free * 3 / 8;
    return t;
}

QList<Cell> tableCells(const ReceiptTable &t, const QString &name, int nameLines, const QStringList &optionalValues,
                       const QString &total, int valueLines)
{
    // Cells run name, then the optional values in the order given, then total; the name's line
    // limit is set apart from the figures'.
    QList<Cell> cells{{name, Qt::AlignLeft, t.nameWidth, nameLines}};
    for (const QString &v : optionalValues)
        cells.append(Cell{v, Qt::AlignRight, t.colWidth, valueLines});
    cells.append(Cell{total, Qt::AlignRight, t.totalWidth, valueLines});
    return cells;
}

void colHeader(Page &page, const ReceiptTable &t, const ReceiptColumnSettings &c, const Fonts &fonts)
{
    QStringList shown;
    for (ReceiptColumn column : t.optional)
        shown << c.title(column);
    page.cells(tableCells(t, c.itemTitle, 1, shown, c.totalTitle, 1), sized(fonts.bold, page.fs(9)), Qt::AlignVCenter);
}

void itemRow(Page &page, const ReceiptTable &t, const Receipt &r, int mm, const ReceiptItem &line, const Fonts &fonts)
{
    const ReceiptColumnSettings &c = r.columns;
    QStringList values;
    for (ReceiptColumn column : t.optional)
        values << line.value(column, r.money);
    const QString total = r.money.item(line.total);
    const QFont font = sized(fonts.regular, page.fs(10));
    // On paper wider than 58 mm, the name and the figures wrap as far as they need.
    if (mm > 58) {
        page.cells(tableCells(t, line.name, 0, values, total, 0), font, Qt::AlignTop);
    } else if (c.showPrice || c.showTaxColumn) {
        page.txt(line.name, fonts.regular, 10);
        page.cells(tableCells(t, QString(), 1, values, total, 1), font, Qt::AlignTop);
    } else {
        page.cells(tableCells(t, line.name, 2, values, total, 1), font, Qt::AlignTop);
    }
    if (line.hsnCode)
        page.txt(u"HSN: "_s + *line.hsnCode, fonts.regular, 8);
}

QImage loadLogo(const std::optional<QString> &path)
{
    // A missing, empty or nonexistent path gives a null image without a warning, and receiptPage
    // takes that as no logo.
    if (!path || path->isEmpty() || !QFile::exists(*path))
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog::w(LogTag::printing, u"Unable to load receipt logo"_s, file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return {};
    QImage image = QImage::fromData(bytes);
    // Undecodable bytes are logged and the null image is returned, so the receipt still prints,
    // without a logo.
    if (image.isNull())
        AppLog::w(LogTag::printing, u"Unable to load receipt logo"_s, u"unrecognised image format"_s);
    return image;
}

} // namespace

double getPageWidth(int mm)
{
    // Converts the paper's dot width at 203 dots per inch into points at 72 per inch.
    return paperMmToPixels(mm) * 72.0 / 203.0;
}

double paperMmToFontScale(int mm)
{
    // Sizes are relative to 576 dots: paper of 576 dots keeps the nominal sizes, and paper of 384
    // dots scales them by about 0.667.
    return paperMmToPixels(mm) / 576.0;
}

void prewarmFonts()
{
    // Called early, it pays the font database lookup before the first receipt; an exception is
    // logged, not passed on.
    try {
        loadFonts();
        AppLog::d(LogTag::printing, u"NotoSans fonts pre-warmed and cached."_s);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::printing, u"Font prewarm failed"_s, AppLog::describe(e));
    }
}

namespace {

Page receiptPage(const Receipt &r, int mm)
{
    const Fonts &fonts = loadFonts();
    const ReceiptColumnSettings &c = r.columns;
    Page page(mm);

    const QImage logo = loadLogo(r.logoPath);
    // The logo is fitted into a band of 44 nominal points, with 4 below it.
    if (!logo.isNull())
        page.image(logo, page.fs(44), page.fs(4));
    page.center(r.shopName, fonts.bold, 14);
    if (!r.address.isEmpty())
        page.center(r.address, fonts.regular, 9);
    if (!r.contactLine.isEmpty())
        page.center(r.contactLine, fonts.regular, 9);
    page.dash();
    page.row2(u"Bill #"_s + QString::number(r.billNumber), shortDateTime(r.dateTime), fonts.regular, 9);
    for (const QString &l : r.customerLines)
        page.txt(l, fonts.regular, 9);

    const ReceiptTable t = table(page, c);
    page.dash();
    colHeader(page, t, c, fonts);
    page.dash();
    for (const ReceiptItemGroup &group : r.groups) {
        // On category-wise receipts, each group opens with its category in brackets.
        if (r.categoryWise)
            page.center(u'[' + group.category + u']', fonts.bold, 10);
        for (const ReceiptItem &line : group.items)
            itemRow(page, t, r, mm, line, fonts);
    }
    page.dash();

    for (const ReceiptAmount &a : r.subtotals) {
        const QString amount = r.money.total(a.amount);
        // Deducted amounts print with a leading minus.
        page.row2(a.label, a.deducted ? QString(u'-' + amount) : amount, fonts.regular, 10);
    }
    if (r.itemCount)
        page.row2(r.itemCountLabel + u':', QString::number(*r.itemCount), fonts.regular, 10);
    page.row2(c.totalTitle + u':', r.money.total(r.total, true), fonts.bold, 13);
    page.solidLine();
    page.center(u"Paid by "_s + r.paymentMode, fonts.regular, 9);
    for (const QString &footer : r.footerLines)
        page.footerLine(footer, fonts.regular, 10);
    return page;
}

// Builds a fixed one-item receipt that prints the given currency symbol and a few escaped
// characters, so fonts and layout can be checked at the chosen paper width.
Page demoPage(const QString &symbol, int mm, bool symbolOnTotalsOnly, const QDateTime &now)
{
    const Fonts &fonts = loadFonts();
    Page page(mm);
    page.center(u"STRICT · "_s + QString::number(mm) + u"mm"_s, fonts.bold, 14);
    page.dash();
    page.row2(u"Bill #0"_s, shortDateTime(now), fonts.regular, 9);
    page.dash();
    // Quantity and price are shown and tax is hidden here, whatever the user's own column settings
    // are.
    ReceiptColumnSettings columns;
    columns.showQty = true;
    columns.showPrice = true;
    columns.showTaxColumn = false;
    const ReceiptTable t = table(page, columns);
    colHeader(page, t, columns, fonts);
    page.dash();
    const ReceiptMoney money{symbol, symbolOnTotalsOnly};
    page.txt(u"Test Item "_s + symbol + u" Unicode \u099A"_s, fonts.regular, 10);
    page.row2(u"  1  "_s + money.total(10), QString(), fonts.regular, 10);
    page.dash();
    page.row2(u"Total:"_s, money.total(10, true), fonts.bold, 13);
    page.solidLine();
    page.center(u"Unicode: "_s + symbol + u" \u099A \u00E9 \u2713"_s, fonts.regular, 10);
    page.footerLine(u"Thank you!"_s, fonts.regular, 11);
    return page;
}

} // namespace

QByteArray generateReceipt(const Receipt &receipt, int mm)
{
    // Each call builds a fresh page, so state such as widened cell widths never carries over
    // between calls.
    return receiptPage(receipt, mm).render();
}

QByteArray generateDemoReceipt(const QString &symbol, int mm, bool symbolOnTotalsOnly, const QDateTime &now)
{
    return demoPage(symbol, mm, symbolOnTotalsOnly, now).render();
}

QImage receiptImage(const Receipt &receipt, int mm, int widthDots)
{
    return receiptPage(receipt, mm).renderImage(widthDots);
}

QImage demoReceiptImage(const QString &symbol, int mm, bool symbolOnTotalsOnly, const QDateTime &now, int widthDots)
{
    return demoPage(symbol, mm, symbolOnTotalsOnly, now).renderImage(widthDots);
}

} // namespace PdfReceiptGenerator
