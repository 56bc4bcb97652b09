#include "core/widgets/appicons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

using namespace Qt::Literals::StringLiterals;

static void ensureResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(zembira);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
QString colorText(const QColor &c)
{
    return c.alpha() == 255 ? c.name() : c.name(QColor::HexRgb);
}
} // namespace

QString AppIcons::appIconPath()
{
    ensureResources();
    return u":/zembira/app_icon.svg"_s;
}

QPixmap AppIcons::pixmap(const QString &name, const QColor &color, int size, bool filled, const QColor &knockOut,
                         qreal dpr)
{
    // Lists and tables draw the same few icons in every row on every paint: each look of an icon
    // is drawn from its vector image once.
    const QString key =
        u"appicon|%1|%2|%3|%4|%5|%6"_s.arg(name).arg(color.rgba()).arg(size).arg(filled).arg(knockOut.rgba()).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const QPixmap drawn = draw(name, color, size, filled, knockOut, dpr);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QPixmap AppIcons::draw(const QString &name, const QColor &color, int size, bool filled, const QColor &knockOut,
                       qreal dpr)
{
    ensureResources();
    static QHash<QString, QByteArray> sources;
    if (!sources.contains(name)) {
        QFile f(u":/zembira/icons/"_s + name + u".svg"_s);
        sources.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    QByteArray svg = sources.value(name);
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (svg.isEmpty())
        return pm;
    svg.replace("FILL", filled ? colorText(color).toLatin1() : QByteArray("none"));
    svg.replace("STROKE", colorText(color).toLatin1());
    svg.replace("KNOCK", filled ? colorText(knockOut).toLatin1() : colorText(color).toLatin1());
    QSvgRenderer renderer(svg);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (color.alpha() < 255)
        p.setOpacity(color.alphaF());
    renderer.render(&p, QRectF(0, 0, size, size));
    return pm;
}

QIcon AppIcons::icon(const QString &name, const QColor &color, bool filled, const QColor &knockOut)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(pixmap(name, color, size, filled, knockOut));
    return icon;
}
