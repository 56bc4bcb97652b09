#include "host/hoststyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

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
} // namespace

HostStyle::HostStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s))
{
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
