#include "app/splashscreen.h"

#include <QFile>
#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/progressspinner.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString g_iconPath;
constexpr int kSplashIconSize = 96;
constexpr int kGlow = 14;
} // namespace

namespace {
QRectF iconBox()
{
    return QRectF(kGlow, kGlow, kSplashIconSize, kSplashIconSize);
}

// A transparent picture the size of the icon with its glow, at the given pixel ratio.
QImage emptyPicture(qreal ratio)
{
    const int side = kSplashIconSize + 2 * kGlow;
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Draws the glow, then clips the painter to the icon's rounded box.
void drawGlow(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = iconBox();
    // The glow: the accent at 40 % fading out over the blur radius, spread 4.
    p.setPen(Qt::NoPen);
    for (int i = kGlow; i > 0; i -= 2) {
        QColor c = ThemeColors::splashAccent;
        const double t = double(i) / kGlow;
        c.setAlphaF(0.40 * (1.0 - t) * (1.0 - t) * 0.5);
        p.setBrush(c);
        p.drawRoundedRect(box.adjusted(-4 - i, -4 - i, 4 + i, 4 + i), 22 + i, 22 + i);
    }
    QPainterPath clip;
    clip.addRoundedRect(box, 22, 22);
    p.setClipPath(clip);
}

// The image icon; only images and painters on them, so it can be drawn on a pool thread.
QImage drawImageIcon(const QByteArray &svg, qreal ratio)
{
    QImage image = emptyPicture(ratio);
    QPainter p(&image);
    drawGlow(p);
    QSvgRenderer(svg).render(&p, iconBox());
    return image;
}
} // namespace

SplashIcon::SplashIcon(const QString &imagePath, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"splashIcon"_s);
    setFixedSize(kSplashIconSize + 2 * kGlow, kSplashIconSize + 2 * kGlow);
    QFile f(imagePath);
    if (f.open(QIODevice::ReadOnly))
        m_svg = f.readAll();
    m_fallback = m_svg.isEmpty() || !QSvgRenderer(m_svg).isValid();
    if (m_fallback)
        return;
    // Drawing the glow and the image takes the UI thread several milliseconds, at a moment when it
    // is answering the start-up's reads; a pool thread draws it while the splash shows its text.
    m_drawing = true;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        m_picture = watcher->result();
        m_drawing = false;
        watcher->deleteLater();
        update();
    });
    const QByteArray svg = m_svg;
    const qreal ratio = devicePixelRatioF();
    watcher->setFuture(QtConcurrent::run([svg, ratio] { return drawImageIcon(svg, ratio); }));
}

void SplashIcon::setPulse(double value)
{
    m_pulse = value;
    update();
}

void SplashIcon::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || !qFuzzyCompare(m_picture.devicePixelRatio(), ratio)) {
        if (!m_fallback && m_drawing)
            return; // the picture is on its way
        if (m_fallback) {
            m_picture = emptyPicture(ratio);
            QPainter p(&m_picture);
            drawGlow(p);
            const QRectF box = iconBox();
            QLinearGradient g(box.topLeft(), box.bottomRight());
            g.setColorAt(0, ThemeColors::splashAccent);
            g.setColorAt(1, ThemeColors::splashAccentDeep);
            p.fillRect(box, g);
            const QPixmap glyph =
                AppIcons::pixmap(u"point_of_sale"_s, ThemeColors::onFill, 52, true, ThemeColors::splashKnockOut, ratio);
            p.drawPixmap(QPointF(box.center().x() - 26, box.center().y() - 26), glyph);
        } else {
            m_picture = drawImageIcon(m_svg, ratio); // the screen's pixel ratio changed
        }
    }
    QPainter p(this);
    p.setOpacity(m_pulse);
    p.drawImage(QPointF(0, 0), m_picture);
}

void SplashScreen::setIconPathForTests(const QString &path)
{
    g_iconPath = path;
}

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent), m_pulse(new QVariantAnimation(this))
{
    setObjectName(u"splashScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(0);

    m_icon = new SplashIcon(g_iconPath.isEmpty() ? AppIcons::appIconPath() : g_iconPath, this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(28 - kGlow); // the glow's margin under the icon is part of the gap

    auto *name = new QLabel(u"Zembira"_s, this);
    name->setObjectName(u"splashTitle"_s);
    QFont nameFont(u"Inter"_s);
    nameFont.setPixelSize(28);
    nameFont.setBold(true);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    name->setFont(nameFont);
    name->setStyleSheet(u"color: %1; background: transparent;"_s.arg(ThemeColors::onFill.name()));
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    auto *subtitle = new QLabel(u"Point of Sale"_s, this);
    subtitle->setObjectName(u"splashSubtitle"_s);
    QFont subFont(u"Inter"_s);
    subFont.setPixelSize(13);
    subFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    subtitle->setFont(subFont);
    subtitle->setStyleSheet(u"color: %1; background: transparent;"_s.arg(ThemeColors::splashSubtitle.name()));
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addSpacing(48);

    auto *spinner = new ProgressSpinner(28, 2.5, ThemeColors::splashAccent, this);
    spinner->setObjectName(u"splashProgress"_s);
    column->addWidget(spinner, 0, Qt::AlignHCenter);

    // Opacity 0.7 … 1.0, ease in and out, forwards and back without end.
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        const double triangle = t < 0.5 ? t * 2 : (1.0 - t) * 2;
        m_icon->setPulse(0.7 + 0.3 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(triangle));
    });
    m_pulse->setDuration(2 * 1400);
    m_pulse->start();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeColors::startBackground);
}
