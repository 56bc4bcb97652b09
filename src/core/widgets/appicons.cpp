#include "core/widgets/appicons.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QSvgRenderer>

#include <algorithm>
#include <array>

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
int g_drawCount = 0;

QString colorText(const QColor &c)
{
    return c.alpha() == 255 ? c.name() : c.name(QColor::HexRgb);
}

// The sides an interface icon comes in, as a set of pixmaps would hold them.
constexpr std::array<int, 4> kIconSides{16, 24, 32, 48};

// An interface icon that draws each of its sides the first time a paint or a pixmap needs it. A
// screen shows an icon at one size, and each side drawn costs a parse and a render of the vector
// image: the window's first frame should not wait for the three it does not show. What it gives is
// what the icon holding all four drawn pixmaps gives: the side chosen for a size is the same, and
// the drawn sides are held in such an icon, which scales them and makes the disabled and active looks.
class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(const QString &name, const QColor &color, bool filled, const QColor &knockOut)
        : m_name(name), m_color(color), m_filled(filled), m_knockOut(knockOut)
    {
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize actual(sideFor(size), sideFor(size));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawnFor(size).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal dpr = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int side : kIconSides)
                sizes << QSize(side, side);
        }
        return sizes;
    }

    bool isNull() override { return false; }

    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

private:
    // The smallest side that covers the size's area, else the largest.
    static int sideFor(const QSize &size)
    {
        const qint64 area = qint64(size.width()) * size.height();
        for (const int side : kIconSides) {
            if (qint64(side) * side >= area)
                return side;
        }
        return kIconSides.back();
    }

    const QIcon &drawnFor(const QSize &size)
    {
        const int side = sideFor(size);
        const auto index = std::size_t(std::find(kIconSides.begin(), kIconSides.end(), side) - kIconSides.begin());
        if (!m_drawnSides[index]) {
            m_drawnSides[index] = true;
            m_drawn.addPixmap(AppIcons::pixmap(m_name, m_color, side, m_filled, m_knockOut));
        }
        return m_drawn;
    }

    QString m_name;
    QColor m_color;
    bool m_filled;
    QColor m_knockOut;
    QIcon m_drawn;
    std::array<bool, kIconSides.size()> m_drawnSides{};
};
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
    ++g_drawCount;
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

QIcon AppIcons::standard(QStyle::StandardPixmap which)
{
    static QPointer<QStyle> madeBy;
    static QHash<int, QIcon> icons;
    QStyle *style = QApplication::style();
    if (madeBy != style) {
        icons.clear();
        madeBy = style;
    }
    auto found = icons.constFind(which);
    if (found == icons.constEnd())
        found = icons.insert(which, style->standardIcon(which));
    return *found;
}

QIcon AppIcons::icon(const QString &name, const QColor &color, bool filled, const QColor &knockOut)
{
    return QIcon(new DrawnIconEngine(name, color, filled, knockOut));
}

int AppIcons::drawCount()
{
    return g_drawCount;
}
