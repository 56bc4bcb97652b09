#include "host/hoststyle.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

#include "core/platform/paintbands.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Two chevrons pointing along the bar (away from its start), in the text colour.
QPixmap overflowArrow(int side, const QColor &color, bool pointLeft)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (pointLeft) {
        p.translate(side, 0);
        p.scale(-1, 1);
    }
    QPen pen(color, side / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const qreal h = side / 4.0;
    const qreal mid = side / 2.0;
    for (const qreal x : {side * 0.25, side * 0.55}) {
        QPainterPath chevron;
        chevron.moveTo(x, mid - h);
        chevron.lineTo(x + h, mid);
        chevron.lineTo(x, mid + h);
        p.drawPath(chevron);
    }
    return pixmap;
}

// Whether the band drawing gives the same pixels as drawing the bar whole: a bar painting itself
// (its own rect, which clips what the drawing puts beside it), straight onto the device, opaque, in
// the usual composition.
bool drawsInBands(const QStyleOptionComplex *option, const QPainter *painter, const QWidget *widget)
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    return bar && bar->orientation == Qt::Vertical && widget && option->rect == widget->rect() &&
           painter->device() &&
           painter->paintEngine()->type() == QPaintEngine::Raster &&
           painter->deviceTransform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
           PaintBands::sharedOut(option->rect.height() * painter->device()->devicePixelRatioF());
}
} // namespace

HostStyle::HostStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s))
{
}

void HostStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (control != CC_ScrollBar || !drawsInBands(option, painter, widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn whole into an image of its height (the bar's own drawing sets its clip
    // itself, so a clip on the painter would not hold it to the band) and laid over the bar's place.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const int bandHeight = PaintBands::rows(ratio);
    const QRect &whole = option->rect;
    for (int top = whole.top(); top <= whole.bottom(); top += bandHeight) {
        const QRect band(whole.left(), top, whole.width(), std::min(bandHeight, whole.bottom() + 1 - top));
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter bandPainter(&image);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.setPen(painter->pen());
            bandPainter.setBrush(painter->brush());
            bandPainter.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawImage(band.topLeft(), image);
    }
}

QIcon HostStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const QColor color = (widget ? widget->palette() : standardPalette()).color(QPalette::ButtonText);
    const bool rightToLeft =
        (option ? option->direction : (widget ? widget->layoutDirection() : Qt::LeftToRight)) == Qt::RightToLeft;
    QIcon drawn;
    for (const int side : {16, 32})
        drawn.addPixmap(overflowArrow(side, color, rightToLeft));
    return drawn;
}
