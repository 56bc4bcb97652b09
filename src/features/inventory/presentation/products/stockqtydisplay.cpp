/*
 * Draws a stock cell: the available quantity on one line and, 4 pixels below it, a rounded pill
 * holding a dot and the status label, all coloured by stockStatusColor. The static paint does all
 * of the drawing. The widget only keeps an item and the theme flag and passes them to paint, so it
 * shows the same cell the table's delegate draws.
 */
#include "features/inventory/presentation/products/stockqtydisplay.h"

#include <QPainter>
#include <QPainterPath>

#include "core/look/stockstatuscolor.h"
#include "features/inventory/domain/stockutils.h"

StockQtyDisplay::StockQtyDisplay(const Item &item, bool dark, QWidget *parent)
    : QWidget(parent), m_item(item), m_dark(dark)
{
    setObjectName(QStringLiteral("stockQtyDisplay"));
    setAccessibleName(formatAvailableStock(item) + QStringLiteral(", ") + stockStatusLabel(item));
}

QSize StockQtyDisplay::sizeHint() const
{
    return {120, 44};
}

QColor StockQtyDisplay::quantityColor(const Item &item, bool dark)
{
    return QColor::fromRgba(stockStatusColor(item, dark));
}

void StockQtyDisplay::paint(QPainter &p, const QRect &rect, const Item &item, bool dark)
{
    // Saved and restored around the drawing so the caller's painter keeps its font, pen and brush.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont qtyFont = p.font();
    qtyFont.setPixelSize(15);
    qtyFont.setWeight(QFont::ExtraBold);
    QFont chipFont = p.font();
    chipFont.setPixelSize(11);
    chipFont.setBold(true);
    const int qtyHeight = QFontMetrics(qtyFont).height();
    const int chipHeight = QFontMetrics(chipFont).height() + 4;
    const int top = rect.top() + std::max(0, (rect.height() - qtyHeight - 4 - chipHeight) / 2);

    p.setFont(qtyFont);
    p.setPen(quantityColor(item, dark));
    p.drawText(QRect(rect.left(), top, rect.width(), qtyHeight), Qt::AlignLeft | Qt::AlignVCenter,
               formatAvailableStock(item));

    const QColor c = QColor::fromRgba(stockStatusColor(item, dark));
    const QString label = stockStatusLabel(item);
    const int textWidth = QFontMetrics(chipFont).horizontalAdvance(label);
    // The pill width is 8 padding, a 6-pixel dot, a 4-pixel gap, the label and 8 more padding. The
    // dot is centred 11 pixels in, and the text starts 18 pixels in.
    const QRect chip(rect.left(), top + qtyHeight + 4, 8 + 6 + 4 + textWidth + 8, chipHeight);
    QColor bg = c;
    bg.setAlphaF(dark ? 0.2 : 0.1);
    QPainterPath pill;
    pill.addRoundedRect(chip, chipHeight / 2.0, chipHeight / 2.0);
    p.fillPath(pill, bg);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(chip.left() + 8 + 3, chip.center().y() + 0.5), 3, 3);
    p.setPen(c);
    p.setFont(chipFont);
    p.drawText(chip.adjusted(8 + 6 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.restore();
}

void StockQtyDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_item, m_dark);
}
