/*
 * Builds an A4 invoice PDF in memory from one bill, its lines and the shop profile. buildPdf opens
 * a QPdfWriter on a QBuffer and hands the writer and one QPainter to a Flow, which tracks the
 * vertical position in device units and starts a new page when the next piece would not fit. The
 * heading, shop details, bill label and date, payment line, item table and totals are painted in
 * that order, each moving Flow's y down. The table is measured by sizeColumns before paintTable
 * draws it row by row. Every failure is thrown as std::runtime_error.
 */
#include "features/printing/domain/invoicepdfservice.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "core/database/billdisplay.h"
#include "core/state/shopprofile.h"
#include "features/printing/domain/papercolors.h"
#include "features/printing/domain/pdffonts.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// 72 points per inch over 25.4 mm per inch, times 20 mm, gives about 56.7 pt on every side.
constexpr double kMarginPt = 72.0 * 20.0 / 25.4; // 2 cm
constexpr double kCellPaddingPt = 5.0;
constexpr double kBorderPt = 1.0;

QString amount(const QString &symbol, double value)
{
    // Rounds to cents before formatting, so a value that rounds to zero (even -0.004, which gives
    // -0.0) prints as 0.00 and never as -0.00.
    const double cents = std::round(value * 100.0) / 100.0;
    return symbol + QString::number(cents == 0.0 ? 0.0 : cents, 'f', 2);
}

// Lines of text at 1.2 times the font size, the usual leading of printed documents (the face's
// own ascent and descent would space a long table over more pages than its content needs).
constexpr double kLeading = 1.2;

// Paints top to bottom in device units, starting a new page when the next piece does not fit.
class Flow
{
public:
    Flow(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter)
    {
        // The paint rect is the page minus its margins, in device pixels at the writer's
        // resolution, so Flow's x and y of 0 sit at the top-left corner inside the margins.
        const QRect body = writer.pageLayout().paintRectPixels(writer.resolution());
        m_width = body.width();
        m_height = body.height();
    }

    // Points to device units: at a resolution of 1200, 10 pt becomes 10 × 1200 / 72 ≈ 166.7 units.
    double pt(double points) const { return points * m_writer.resolution() / 72.0; }
    double width() const { return m_width; }
    double y() const { return m_y; }
    void advance(double by) { m_y += by; }

    // True when a new page was started for the piece.
    bool ensure(double height)
    {
        // A piece that fits stays, and so does any piece at the top of a page: one taller than a
        // whole page is drawn there rather than opening page after page.
        if (m_y + height <= m_height || m_y == 0)
            return false;
        if (!m_writer.newPage())
            throw std::runtime_error("Could not start a new page of the invoice.");
        m_y = 0;
        return true;
    }

    QFont font(double size, bool bold) const { return QFont(PdfFonts::font(size, bold), &m_writer); }

    // The text wrapped to the width, its lines kLeading × the font size apart; answers its height.
    double lay(QTextLayout &layout, double width, Qt::Alignment align) const
    {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double lineHeight = pt(layout.font().pointSizeF() * kLeading);
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The slack between the fixed line height and the line's own ascent plus descent is
            // split evenly above and below, centring the text in its slot.
            line.setPosition(QPointF(0, y + (lineHeight - line.ascent() - line.descent()) / 2));
            y += lineHeight;
        }
        layout.endLayout();
        return y;
    }

    // Line breaks in the text (a shop address) are kept as breaks.
    static QString withBreaks(QString text) { return text.replace(u'\n', QChar::LineSeparator); }

    // Measures with the same lay() that drawText uses, on the writer's metrics, so a measured
    // height matches the height later drawn.
    double textHeight(const QFont &f, const QString &text, double width) const
    {
        QTextLayout layout(withBreaks(text), f, &m_writer);
        return lay(layout, width, Qt::AlignLeft);
    }

    double textWidth(const QFont &f, const QString &text) const
    {
        return QFontMetricsF(f, &m_writer).horizontalAdvance(text);
    }

    // Text wrapped into a box at (x, y) of the given width; answers its height.
    double drawText(double x, double y, double width, const QString &text, const QFont &f, Qt::Alignment align)
    {
        QTextLayout layout(withBreaks(text), f, &m_writer);
        const double h = lay(layout, width, align);
        m_painter.setPen(PaperColors::ink);
        layout.draw(&m_painter, QPointF(x, y));
        return h;
    }

    // A paragraph the full width; it moves to the next page whole.
    void paragraph(const QString &text, const QFont &f, Qt::Alignment align = Qt::AlignLeft)
    {
        // The wrapped height is checked before drawing, so a paragraph never splits across a page
        // break.
        ensure(textHeight(f, text, m_width));
        m_y += drawText(0, m_y, m_width, text, f, align);
    }

    QPainter &painter() { return m_painter; }

private:
    QPdfWriter &m_writer;
    QPainter &m_painter;
    double m_width = 0;
    double m_height = 0;
    double m_y = 0;
};

struct InvoiceTable
{
    static constexpr int kColumns = 4;
    std::array<QString, kColumns> header{u"Item"_s, u"Qty"_s, u"Price"_s, u"Total"_s};
    QList<std::array<QString, kColumns>> rows;
    std::array<double, kColumns> widths{};
};

// Columns take their widest content plus padding, scaled in proportion to the full width. When
// the content is wider than the page, only the item column gives way (it wraps), so no amount is
// ever cut.
void sizeColumns(InvoiceTable &table, const Flow &flow, const QFont &headerFont, const QFont &bodyFont)
{
    // A column's natural width is its widest text plus the cell padding on both sides and one
    // border width.
    const double padding = 2 * flow.pt(kCellPaddingPt) + flow.pt(kBorderPt);
    std::array<double, InvoiceTable::kColumns> natural{};
    for (int c = 0; c < InvoiceTable::kColumns; ++c) {
        natural[c] = flow.textWidth(headerFont, table.header[c]);
        for (const auto &row : table.rows)
            natural[c] = std::max(natural[c], flow.textWidth(bodyFont, row[c]));
        natural[c] += padding;
    }
    double sum = 0;
    for (double n : natural)
        sum += n;
    // When everything fits, the spare width is shared in proportion: natural widths 100, 40, 60,
    // 60 (sum 260) on a 520-wide body become 200, 80, 120, 120.
    if (sum <= flow.width()) {
        for (int c = 0; c < InvoiceTable::kColumns; ++c)
            table.widths[c] = natural[c] * flow.width() / sum;
        return;
    }
    const double others = sum - natural[0];
    table.widths = natural;
    // The item column takes what the others leave, but never less than a quarter of the width: on
    // a 500-wide body with the others at 420, it gets max(80, 125) = 125.
    table.widths[0] = std::max(flow.width() - others, flow.width() * 0.25);
    if (table.widths[0] + others > flow.width()) {
        // When that floor still overflows, the three other columns shrink by one common factor to
        // fill the rest: (500 − 125) / 420 ≈ 0.89.
        const double scale = (flow.width() - table.widths[0]) / others;
        for (int c = 1; c < InvoiceTable::kColumns; ++c)
            table.widths[c] = natural[c] * scale;
    }
}

double rowHeight(const InvoiceTable &table, const Flow &flow, const std::array<QString, InvoiceTable::kColumns> &cells,
                 const QFont &font)
{
    // The padding comes off each cell's wrap width and is added back once for top and bottom to
    // the tallest cell's text height.
    const double inner = 2 * flow.pt(kCellPaddingPt);
    double h = 0;
    for (int c = 0; c < InvoiceTable::kColumns; ++c)
        h = std::max(h, flow.textHeight(font, cells[c], table.widths[c] - inner));
    return h + inner;
}

void paintRow(Flow &flow, const InvoiceTable &table, const std::array<QString, InvoiceTable::kColumns> &cells, const QFont &font,
              double height, bool header)
{
    QPainter &p = flow.painter();
    const double pad = flow.pt(kCellPaddingPt);
    double x = 0;
    for (int c = 0; c < InvoiceTable::kColumns; ++c) {
        const QRectF cell(x, flow.y(), table.widths[c], height);
        p.setPen(QPen(PaperColors::ink, flow.pt(kBorderPt)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
        const double inner = cell.width() - 2 * pad;
        // Header cells are centred in their cells; body text sits at the top left.
        double top = cell.top() + pad;
        // Header text is pushed down by half of the spare inner height, centring it vertically
        // next to taller cells in the same row.
        if (header)
            top += (cell.height() - 2 * pad - flow.textHeight(font, cells[c], inner)) / 2;
        flow.drawText(cell.left() + pad, top, inner, cells[c], font, header ? Qt::AlignHCenter : Qt::AlignLeft);
        x += table.widths[c];
    }
    // y moves only after all four cells are drawn, since each cell takes flow.y() as its top.
    flow.advance(height);
}

void paintTable(Flow &flow, const InvoiceTable &table, const QFont &headerFont, const QFont &bodyFont)
{
    const double headerHeight = rowHeight(table, flow, table.header, headerFont);
    // An empty table asks only for room for the header itself.
    const double firstRow = table.rows.isEmpty() ? 0 : rowHeight(table, flow, table.rows.first(), bodyFont);
    // The header never stands alone at the foot of a page.
    flow.ensure(headerHeight + firstRow);
    paintRow(flow, table, table.header, headerFont, headerHeight, true);
    for (const auto &row : table.rows) {
        const double h = rowHeight(table, flow, row, bodyFont);
        // A row that starts a new page gets the header painted again above it.
        if (flow.ensure(h))
            paintRow(flow, table, table.header, headerFont, headerHeight, true);
        paintRow(flow, table, row, bodyFont, h, false);
    }
}

// The writer writes through a QBuffer into bytes; the document is complete there only after
// painter.end().
QByteArray buildPdf(const Bill &bill, const QString &symbol, const QList<BillItem> &items, const ShopProfile &profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(u"Zembira"_s);
    writer.setTitle(formatBillLabel(bill));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginPt, kMarginPt, kMarginPt, kMarginPt), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("Could not start the invoice document.");
    Flow flow(writer, painter);

    // Heading in the top-level heading style: 1 mm below the text, a 1 pt rule, 5 mm below it.
    const QString shopName = profile.shopName.trimmed().isEmpty() ? u"Invoice"_s : profile.shopName;
    flow.paragraph(shopName, flow.font(18, true));
    // 72 / 25.4 points is 1 mm; the rule below is a filled rectangle 1 pt tall across the full
    // width.
    flow.advance(flow.pt(72.0 / 25.4));
    painter.fillRect(QRectF(0, flow.y(), flow.width(), flow.pt(1)), PaperColors::ink);
    flow.advance(flow.pt(1) + flow.pt(72.0 * 5 / 25.4));

    const QFont small = flow.font(9, false);
    if (!profile.address.isEmpty())
        flow.paragraph(profile.address, small);
    if (!profile.phone.isEmpty())
        flow.paragraph(u"Tel: "_s + profile.phone, small);
    if (!profile.taxId.isEmpty())
        flow.paragraph(u"GSTIN: "_s + profile.taxId, small);
    flow.advance(flow.pt(12));

    const QFont normal = flow.font(10, false);
    const QString label = formatBillLabel(bill);
    const QString when = bill.billDateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // Label and date share one row, each in half the width, left and right aligned; ensure uses
    // the taller wrapped height so both land on the same page.
    const double half = flow.width() / 2;
    flow.ensure(std::max(flow.textHeight(normal, label, half), flow.textHeight(normal, when, half)));
    const double rowH = std::max(flow.drawText(0, flow.y(), half, label, normal, Qt::AlignLeft),
                                 flow.drawText(half, flow.y(), half, when, normal, Qt::AlignRight));
    flow.advance(rowH);
    flow.paragraph(u"Payment: "_s + bill.paymentMode, normal);
    flow.advance(flow.pt(8));

    InvoiceTable table;
    for (const BillItem &line : items)
        table.rows.append({line.itemName, QString::number(line.quantity), amount(symbol, line.itemPrice),
                           amount(symbol, line.total)});
    const QFont headerFont = flow.font(9, true);
    // Columns are sized with the 9 pt font the body rows are painted in, so measured and drawn
    // widths agree.
    sizeColumns(table, flow, headerFont, small);
    paintTable(flow, table, headerFont, small);
    flow.advance(flow.pt(12));

    // The totals stay together, right-aligned at the right margin.
    const QFont totalFont = flow.font(12, true);
    const QStringList lines{u"Tax: "_s + amount(symbol, bill.taxAmount),
                            u"Discount: "_s + amount(symbol, bill.discountAmount)};
    const QString total = u"TOTAL: "_s + amount(symbol, bill.totalAmount);
    // The totals block is measured up front (two normal lines and the bold total) so that ensure
    // moves all three to a new page together; each paragraph's own ensure then finds room.
    const double lineH = flow.textHeight(normal, lines.first(), flow.width());
    const double totalH = flow.textHeight(totalFont, total, flow.width());
    flow.ensure(2 * lineH + totalH);
    for (const QString &line : lines)
        flow.paragraph(line, normal, Qt::AlignRight);
    flow.paragraph(total, totalFont, Qt::AlignRight);

    if (!painter.end())
        throw std::runtime_error("Could not finish the invoice document.");
    buffer.close();
    return bytes;
}
} // namespace

QCoro::Task<QByteArray> InvoicePdfService::buildBillPdf(Bill bill, QString currencySymbol, QList<BillItem> items,
                                                        ShopProfile profile)
{
    // With no suspension point, the whole PDF is built on the calling thread when the task starts.
    co_return buildPdf(bill, currencySymbol, items, profile);
}
