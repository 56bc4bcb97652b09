#include "features/printing/domain/labelprintservice.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <zint.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/platform/printingplatform.h"
#include "core/platform/sharesheet.h"
#include "features/printing/domain/connectedprinter.h"
#include "features/printing/domain/imageprinter.h"
#include "features/printing/domain/labelcodes.h"
#include "features/printing/domain/papercolors.h"
#include "features/printing/domain/pdffonts.h"

using namespace Qt::Literals::StringLiterals;

QString labelSizeLabel(LabelSize size)
{
    switch (size) {
    case LabelSize::small:
        return u"Small (50x25mm)"_s;
    case LabelSize::medium:
        return u"Medium (60x40mm)"_s;
    case LabelSize::large:
        return u"Large (80x50mm)"_s;
    }
    return {};
}

double labelWidthMm(LabelSize size)
{
    return size == LabelSize::small ? 50 : size == LabelSize::medium ? 60 : 80;
}

double labelHeightMm(LabelSize size)
{
    return size == LabelSize::small ? 25 : size == LabelSize::medium ? 40 : 50;
}

QString labelBarcodeTypeLabel(LabelBarcodeType type)
{
    switch (type) {
    case LabelBarcodeType::code128:
        return u"Code 128"_s;
    case LabelBarcodeType::ean13:
        return u"EAN-13"_s;
    case LabelBarcodeType::qrCode:
        return u"QR Code"_s;
    }
    return {};
}

QString labelBarcodeTypeDescription(LabelBarcodeType type)
{
    switch (type) {
    case LabelBarcodeType::code128:
        return u"Best for alphanumeric codes"_s;
    case LabelBarcodeType::ean13:
        return u"Standard retail barcode (13 digits)"_s;
    case LabelBarcodeType::qrCode:
        return u"Scannable 2D code with more data"_s;
    }
    return {};
}

QString LabelPrintService::sanitizeBarcodeData(const QString &text, bool ean)
{
    return ean ? LabelCodes::eanDigits(text) : text;
}

namespace {
constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kInsetPt = 2 * kPtPerMm;
constexpr double kA4MarginPt = 10 * kPtPerMm;
constexpr double kA4InnerWidthPt = 190 * kPtPerMm;
constexpr double kA4InnerHeightPt = 277 * kPtPerMm;

struct ContentSizes
{
    double name, price, linearWidth, linearHeight, qrSide;
};

ContentSizes contentSizes(LabelSize size)
{
    switch (size) {
    case LabelSize::small:
        return {7, 8, 40, 12, 15};
    case LabelSize::medium:
        return {9, 10, 50, 16, 22};
    case LabelSize::large:
        return {11, 14, 65, 22, 30};
    }
    return {9, 10, 50, 16, 22};
}

// A symbol as bars (or modules) in the encoder's own units, with its human-readable text. A linear
// symbol also counts its modules and the quiet zones it needs either side, in modules.
struct Symbol
{
    QList<QRectF> bars;
    QRectF bounds;
    QString text;
    bool linear = true;
    int modules = 0;
    int quietLeft = 0;
    int quietRight = 0;

    int modulesWithQuietZones() const { return quietLeft + modules + quietRight; }
};

Symbol encodeSymbol(LabelBarcodeType type, const QString &value)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        throw std::runtime_error("The barcode encoder could not start.");
    s->input_mode = UNICODE_MODE;
    QString data = value;
    switch (type) {
    case LabelBarcodeType::code128:
        s->symbology = BARCODE_CODE128;
        break;
    case LabelBarcodeType::ean13:
        s->symbology = BARCODE_EANX;
        data = LabelPrintService::sanitizeBarcodeData(value, true);
        if (data.isEmpty())
            throw std::runtime_error(LabelCodes::eanReason(value).value_or(QString()).toStdString());
        break;
    case LabelBarcodeType::qrCode:
        s->symbology = BARCODE_QRCODE;
        s->option_1 = 1; // error correction level L
        break;
    }
    // The quiet zones only widen the encoder's canvas: the bars' own places stay relative to one
    // another, and the bounds below are the bars'.
    if (type != LabelBarcodeType::qrCode)
        s->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR)
        throw std::runtime_error(s->errtxt);
    Symbol symbol;
    symbol.linear = type != LabelBarcodeType::qrCode;
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        symbol.bars.append(QRectF(r->x, r->y, r->width, r->height));
        symbol.bounds |= symbol.bars.constLast();
    }
    if (symbol.linear) {
        symbol.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
        // A linear symbol starts and ends with a bar, so its bars span exactly its modules.
        symbol.modules = s->width;
        const double unit = symbol.bounds.width() / std::max(1, s->width);
        symbol.quietLeft = int(std::lround(symbol.bounds.left() / unit));
        symbol.quietRight = int(std::lround((s->vector->width - symbol.bounds.right()) / unit));
    }
    return symbol;
}

// What one label shows.
struct LabelContent
{
    QString name;
    QString price;
    QString code;  // empty: no code line
    QString value; // what the symbol carries
    LabelBarcodeType type = LabelBarcodeType::code128;
    Symbol symbol;
};

// An item whose code is no EAN-13 code gets no EAN-13 label: a made-up one would name another item
// or none.
LabelContent makeContent(const QString &name, double price, const std::optional<QString> &code, LabelBarcodeType type,
                         const QString &currencySymbol)
{
    if (type == LabelBarcodeType::ean13)
        if (const std::optional<QString> refusal = LabelCodes::eanRefusal(name, code))
            throw std::runtime_error(refusal->toStdString());
    LabelContent content;
    content.name = name;
    content.price = currencySymbol + QString::number(price, 'f', 2);
    content.code = code && !code->isEmpty() ? *code : QString();
    content.value = LabelCodes::barcodeValue(name, code);
    content.type = type;
    content.symbol = encodeSymbol(type, content.value);
    return content;
}

// Draws label columns on one device; every length is given in points and drawn in device units,
// `unit` of them to the point.
class LabelPainter
{
public:
    LabelPainter(QPaintDevice &device, QPainter &painter, LabelSize size, double unit)
        : m_painter(painter), m_unit(unit), m_sizes(contentSizes(size)),
          m_nameFont(PdfFonts::font(m_sizes.name, true), &device),
          m_priceFont(PdfFonts::font(m_sizes.price, true), &device), m_hrtFont(PdfFonts::font(6), &device),
          m_codeFont(PdfFonts::font(5), &device), m_nameHeight(QFontMetricsF(m_nameFont).height()),
          m_priceHeight(QFontMetricsF(m_priceFont).height())
    {
    }

    double pt(double points) const { return points * m_unit; }

    // Linear symbols go on the device's dots, `dotsPerUnit` of them to a unit of the painter's, each
    // module `moduleDots` whole dots wide.
    void drawLinearOnDots(double dotsPerUnit, int moduleDots)
    {
        m_dotsPerUnit = dotsPerUnit;
        m_moduleDots = moduleDots;
    }

    // The centred column: name, 2 pt, price, 3 pt, symbol, then 1 pt and the code line.
    void paint(const LabelContent &c, const QRectF &area)
    {
        const double symbolHeight = pt(c.symbol.linear ? m_sizes.linearHeight : m_sizes.qrSide);
        const double total =
            m_nameHeight + pt(2) + m_priceHeight + pt(3) + symbolHeight + (c.code.isEmpty() ? 0 : pt(1) + pt(5));
        double y = area.top() + (area.height() - total) / 2;

        m_painter.setPen(PaperColors::ink);
        m_painter.setFont(m_nameFont);
        // One line: a name wider than the label is cut at the right edge.
        const bool fits = QFontMetricsF(m_nameFont).horizontalAdvance(c.name) <= area.width();
        m_painter.drawText(QRectF(area.left(), y, area.width(), m_nameHeight),
                           (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, c.name);
        y += m_nameHeight + pt(2);

        m_painter.setFont(m_priceFont);
        m_painter.drawText(QRectF(area.left(), y, area.width(), m_priceHeight),
                           Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, c.price);
        y += m_priceHeight + pt(3);

        paintSymbol(c.symbol, area.center().x(), y);
        y += symbolHeight;

        if (!c.code.isEmpty()) {
            y += pt(1);
            m_painter.setFont(m_codeFont);
            m_painter.drawText(QRectF(area.left(), y, area.width(), pt(5)),
                               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, c.code);
        }
    }

private:
    void paintSymbol(const Symbol &s, double centreX, double top)
    {
        QRectF box;
        QRectF bars;
        if (s.linear) {
            box = QRectF(centreX - pt(m_sizes.linearWidth) / 2, top, pt(m_sizes.linearWidth), pt(m_sizes.linearHeight));
            // The human-readable line takes its 6 pt under the bars, inside the symbol's box.
            bars = box.adjusted(0, 0, 0, -pt(6));
        } else {
            box = QRectF(centreX - pt(m_sizes.qrSide) / 2, top, pt(m_sizes.qrSide), pt(m_sizes.qrSide));
            bars = box;
        }
        if (s.linear && m_moduleDots > 0)
            paintBarsOnDots(s, centreX, bars);
        else if (!s.bounds.isEmpty()) {
            const double sx = bars.width() / s.bounds.width();
            const double sy = bars.height() / s.bounds.height();
            m_scaled.clear();
            for (const QRectF &r : s.bars)
                m_scaled.append(QRectF(bars.left() + (r.left() - s.bounds.left()) * sx,
                                       bars.top() + (r.top() - s.bounds.top()) * sy, r.width() * sx, r.height() * sy));
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(PaperColors::ink);
            m_painter.drawRects(m_scaled.constData(), int(m_scaled.size()));
            m_painter.setBrush(Qt::NoBrush);
            m_painter.setPen(PaperColors::ink);
        }
        if (s.linear && !s.text.isEmpty()) {
            m_painter.setFont(m_hrtFont);
            m_painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), pt(6)),
                               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, s.text);
        }
    }

    // A scanner reads a bar by its width against the others': every module the same whole number of
    // dots, every edge on a dot, no grey a threshold could take either way. The symbol with its quiet
    // zones is centred, as wide as its modules need, at the height the label gives it.
    void paintBarsOnDots(const Symbol &s, double centreX, const QRectF &bars)
    {
        const int width = s.modulesWithQuietZones() * m_moduleDots;
        const int left = int(std::lround(centreX * m_dotsPerUnit - width / 2.0)) + s.quietLeft * m_moduleDots;
        const double unit = s.bounds.width() / s.modules;
        const double sy = bars.height() / s.bounds.height();
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF &r : s.bars) {
            const int x = left + int(std::lround((r.left() - s.bounds.left()) / unit)) * m_moduleDots;
            const int w = int(std::lround(r.width() / unit)) * m_moduleDots;
            const double top = bars.top() + (r.top() - s.bounds.top()) * sy;
            const int y0 = int(std::lround(top * m_dotsPerUnit));
            const int y1 = int(std::lround((top + r.height() * sy) * m_dotsPerUnit));
            m_painter.fillRect(QRect(x, y0, w, y1 - y0), PaperColors::ink);
        }
        m_painter.restore();
    }

    QPainter &m_painter;
    double m_unit;
    double m_dotsPerUnit = 0;
    int m_moduleDots = 0;
    ContentSizes m_sizes;
    QFont m_nameFont, m_priceFont, m_hrtFont, m_codeFont;
    QList<QRectF> m_scaled;
    double m_nameHeight, m_priceHeight;
};

// A PDF being written into memory with one page layout.
class PdfDocument
{
public:
    explicit PdfDocument(const QPageSize &page) : m_buffer(&m_bytes), m_writer(&m_buffer)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer.setCreator(u"Zembira"_s);
        m_writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
        if (!m_painter.begin(&m_writer))
            throw std::runtime_error("Could not start the label document.");
    }

    QPdfWriter &writer() { return m_writer; }
    QPainter &painter() { return m_painter; }
    void newPage()
    {
        if (!m_writer.newPage())
            throw std::runtime_error("Could not add a page to the label document.");
    }
    QByteArray finish()
    {
        if (!m_painter.end())
            throw std::runtime_error("Could not finish the label document.");
        m_buffer.close();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfWriter m_writer;
    QPainter m_painter;
};

QByteArray buildLabels(const LabelContent &content, LabelSize size, int copies)
{
    PdfDocument doc(QPageSize(QSizeF(labelWidthMm(size), labelHeightMm(size)), QPageSize::Millimeter));
    LabelPainter labels(doc.writer(), doc.painter(), size, doc.writer().resolution() / 72.0);
    const QRectF page(QPointF(0, 0), QSizeF(doc.writer().width(), doc.writer().height()));
    const double inset = labels.pt(kInsetPt);
    for (int i = 0; i < std::max(copies, 1); ++i) {
        if (i > 0)
            doc.newPage();
        labels.paint(content, page.adjusted(inset, inset, -inset, -inset));
    }
    return doc.finish();
}

// The raster width of a label on a thermal printer.
int thermalDots(LabelSize size)
{
    return size == LabelSize::large ? 576 : 384;
}

// Whole dots a module of the linear symbol takes on the thermal label: the most that let the symbol
// with its quiet zones fit between the label's margins; 0 when not even one dot a module does.
int thermalModuleDots(const Symbol &symbol, LabelSize size)
{
    const int dots = thermalDots(size);
    const double inset = kInsetPt * dots / (labelWidthMm(size) * kPtPerMm);
    const int room = int(std::floor(dots - 2 * inset));
    return room / std::max(1, symbol.modulesWithQuietZones());
}

// Said before anything is sent when the code's bars cannot all be told apart on the label, naming
// what would print it: QR Code, or the first larger label it fits.
QString tooLongForTheLabel(const LabelContent &content, LabelSize size)
{
    QString sentence = u"The code \"%1\" is too long for a %2 barcode on a %3 label: choose QR Code"_s.arg(
        content.value, labelBarcodeTypeLabel(content.type), labelSizeLabel(size));
    for (const LabelSize larger : kLabelSizes)
        if (larger > size && thermalModuleDots(content.symbol, larger) > 0) {
            sentence += u", or the "_s + labelSizeLabel(larger) + u" size"_s;
            break;
        }
    return sentence + u"."_s;
}

// One label painted straight onto white paper as many dots wide as the thermal printer. It is laid
// out as on its PDF page, in units of 1/1200 inch on that resolution's font metrics, and drawn
// through one scale to the dots, as the rasteriser draws the page; a linear symbol's bars go on
// whole dots.
QImage paintThermalLabel(const LabelContent &content, LabelSize size)
{
    constexpr double kLayoutDpi = 1200;
    const int moduleDots = content.symbol.linear ? thermalModuleDots(content.symbol, size) : 0;
    if (content.symbol.linear && moduleDots < 1)
        throw std::runtime_error(tooLongForTheLabel(content, size).toStdString());
    const int dots = thermalDots(size);
    const QSizeF points(labelWidthMm(size) * kPtPerMm, labelHeightMm(size) * kPtPerMm);
    const double unit = kLayoutDpi / 72.0;
    const double scale = dots / (points.width() * unit);
    QImage image(dots, std::max(1, int(std::round(points.height() * unit * scale))), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::round(kLayoutDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(PaperColors::paper);
    QPainter p;
    if (!p.begin(&image))
        throw std::runtime_error("Could not start the label image.");
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    LabelPainter labels(image, p, size, unit);
    labels.drawLinearOnDots(scale, moduleDots);
    const double inset = labels.pt(kInsetPt);
    labels.paint(content,
                 QRectF(0, 0, points.width() * unit, points.height() * unit).adjusted(inset, inset, -inset, -inset));
    p.end();
    return image;
}

// Every copy is the same picture: it is painted and packed once and its command repeated.
QByteArray thermalJob(const LabelContent &content, LabelSize size, int copies)
{
    const QByteArray label = ImagePrinter::packPage(paintThermalLabel(content, size));
    return ImagePrinter::frameRaster(label.repeated(std::max(copies, 1)), true);
}

QByteArray buildSheet(const QList<LabelContent> &cells, LabelSize size)
{
    const double cellW = labelWidthMm(size) * kPtPerMm;
    const double cellH = labelHeightMm(size) * kPtPerMm;
    const int columns = int(std::floor(kA4InnerWidthPt / cellW));
    const int rows = int(std::floor(kA4InnerHeightPt / cellH));
    if (columns * rows < 1)
        throw std::runtime_error("Label size is too large to fit on an A4 page.");

    PdfDocument doc{QPageSize(QPageSize::A4)};
    QPainter &p = doc.painter();
    LabelPainter labels(doc.writer(), p, size, doc.writer().resolution() / 72.0);
    if (cells.isEmpty()) {
        p.setFont(QFont(PdfFonts::font(12), &doc.writer()));
        p.drawText(QRectF(0, 0, doc.writer().width(), doc.writer().height()), Qt::AlignCenter,
                   u"No items selected for printing."_s);
        return doc.finish();
    }
    const int perPage = columns * rows;
    const QPen border(PaperColors::labelOutline, labels.pt(0.5));
    const double padding = labels.pt(kInsetPt);
    for (int i = 0; i < cells.size(); ++i) {
        const int onPage = i % perPage;
        if (i > 0 && onPage == 0)
            doc.newPage();
        const QRectF cell(labels.pt(kA4MarginPt + (onPage % columns) * cellW),
                          labels.pt(kA4MarginPt + (onPage / columns) * cellH), labels.pt(cellW), labels.pt(cellH));
        p.setPen(border);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell);
        labels.paint(cells.at(i), cell.adjusted(padding, padding, -padding, -padding));
    }
    return doc.finish();
}
} // namespace

QImage LabelPrintService::barcodeImage(LabelBarcodeType type, const QString &data, QSize size, QColor ink)
{
    const Symbol symbol = encodeSymbol(type, data);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QRectF bars(QPointF(0, 0), QSizeF(size));
    QFont font(PdfFonts::font(9));
    font.setPixelSize(std::max(8, size.height() / 6));
    const double textHeight = symbol.linear && !symbol.text.isEmpty() ? QFontMetricsF(font).height() : 0;
    bars.setHeight(bars.height() - textHeight);
    if (!symbol.bounds.isEmpty()) {
        const double sx = bars.width() / symbol.bounds.width();
        const double sy = bars.height() / symbol.bounds.height();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (const QRectF &r : symbol.bars)
            p.drawRect(QRectF((r.left() - symbol.bounds.left()) * sx, (r.top() - symbol.bounds.top()) * sy,
                              r.width() * sx, r.height() * sy));
    }
    if (textHeight > 0) {
        p.setPen(ink);
        p.setFont(font);
        p.drawText(QRectF(0, bars.bottom(), size.width(), textHeight),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, symbol.text);
    }
    return image;
}

QCoro::Task<QByteArray> LabelPrintService::generateLabel(QString name, double price, std::optional<QString> code,
                                                         LabelSize size, LabelBarcodeType type, QString currencySymbol,
                                                         int copies)
{
    const LabelContent content = makeContent(name, price, code, type, currencySymbol);
    co_return buildLabels(content, size, copies);
}

QCoro::Task<QByteArray> LabelPrintService::thermalLabels(QString name, double price, std::optional<QString> code,
                                                         LabelSize size, LabelBarcodeType type, QString currencySymbol,
                                                         int copies)
{
    // One small picture (a fraction of a millisecond) painted here: a hop to a worker would cost
    // more than the painting.
    const LabelContent content = makeContent(name, price, code, type, currencySymbol);
    co_return thermalJob(content, size, copies);
}

QCoro::Task<LabelPrintOutcome> LabelPrintService::printLabels(QString name, double price, std::optional<QString> code,
                                                              LabelSize size, LabelBarcodeType type,
                                                              QString currencySymbol, int copies, PrinterStatus status,
                                                              std::shared_ptr<ConnectedPrinter> printer,
                                                              std::shared_ptr<PrintingPlatform> printing)
{
    if (printer && printer->takesLabels(status)) {
        const QByteArray bytes =
            co_await thermalLabels(name, price, std::move(code), size, type, std::move(currencySymbol), copies);
        co_await printer->sendLabels(std::move(status), bytes);
        co_return LabelPrintOutcome::sent;
    }
    const QByteArray pdf =
        co_await generateLabel(name, price, std::move(code), size, type, std::move(currencySymbol), copies);
    const QString job = u"Label - "_s + name;
    const QSizeF page(labelWidthMm(size) * kPtPerMm, labelHeightMm(size) * kPtPerMm);
    const bool printed = co_await printing->layoutPdf(pdf, job, page);
    co_return printed ? LabelPrintOutcome::sent : LabelPrintOutcome::cancelled;
}

QCoro::Task<QByteArray> LabelPrintService::generateA4StickerSheet(LabelBarcodeType type, QString currencySymbol,
                                                                  QList<LabelSheetEntry> entries, LabelSize size)
{
    // Every symbol is encoded before the first page is drawn: data a symbol cannot carry fails the
    // whole sheet. Each item's labels share its one encoding.
    QList<LabelContent> cells;
    for (const LabelSheetEntry &e : std::as_const(entries)) {
        if (e.count <= 0)
            continue;
        const LabelContent content = makeContent(e.item.name, e.item.price, e.item.code, type, currencySymbol);
        for (int i = 0; i < e.count; ++i)
            cells.append(content);
    }
    co_return buildSheet(cells, size);
}

QCoro::Task<> LabelPrintService::exportA4PdfSheet(LabelBarcodeType type, QString currencySymbol,
                                                  QList<LabelSheetEntry> entries, LabelSize size, ShareSheet &share)
{
    const QByteArray pdf = co_await generateA4StickerSheet(type, std::move(currencySymbol), std::move(entries), size);
    co_await share.shareBytes(pdf, u"Inventory_Labels_A4.pdf"_s);
}
