/*
 * Draws a product picture or a placeholder into a rounded square, both for the widget and, through
 * the static paint, for any other painter. Each paint asks ThumbnailCache for the path at the
 * device's pixel size and draws the picture only when the cache answers Ready. The widget repaints
 * when the cache's ready signal names its own path, and that paint asks again and finds it Ready.
 */
#include "core/widgets/itemthumbnail.h"

#include <QPainter>
#include <QPainterPath>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/widgets/appicons.h"
#include "core/widgets/thumbnailcache.h"

ItemThumbnail::ItemThumbnail(std::optional<QString> imagePath, double size, double borderRadius, bool fill,
                             QWidget *parent)
    : QWidget(parent), m_path(std::move(imagePath)), m_size(size), m_radius(borderRadius), m_fill(fill)
{
    setObjectName(QStringLiteral("itemThumbnail"));
    setAccessibleName(QStringLiteral("Product image"));
    // With fill there is no fixed size: the widget takes whatever area its parent gives and paints
    // into all of it.
    if (!fill)
        setFixedSize(int(size), int(size));
    connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, this, [this](const QString &path) {
        if (m_path && *m_path == path)
            update();
    });
}

void ItemThumbnail::setImagePath(std::optional<QString> imagePath)
{
    m_path = std::move(imagePath);
    update();
}

QSize ItemThumbnail::sizeHint() const
{
    return {int(m_size), int(m_size)};
}

void ItemThumbnail::paint(QPainter &p, const QRectF &rect, const std::optional<QString> &imagePath, double borderRadius,
                          bool dark, bool fill)
{
    // Saved and restored so the clip and render hints do not leak into a caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect, borderRadius, borderRadius);
    p.setClipPath(clip);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The longer side in device pixels: a 48 by 48 rect at ratio 2 asks the cache for 96.
    const int side = int(std::max(rect.width(), rect.height()) * dpr);
    bool drawn = false;
    if (imagePath) {
        const ThumbnailCache::Result r = ThumbnailCache::instance().request(*imagePath, side);
        if (r.state == ThumbnailCache::State::Ready) {
            // Cover the square, cropping the longer side.
            const QSizeF scaled = QSizeF(r.image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2,
                                scaled.width(), scaled.height());
            p.drawImage(target, r.image);
            drawn = true;
        }
    }
    if (!drawn) {
        p.fillRect(rect, AppTheme::primaryTint(dark));
        QColor accent = dark ? AppTheme::darkPrimary : AppTheme::lightPrimary;
        accent.setAlphaF(dark ? 0.9 : 0.45);
        // A fixed 32 when filling, else 45 percent of the shorter side: a 40 pixel square gives
        // 18.
        const int icon = fill ? 32 : int(0.45 * std::min(rect.width(), rect.height()));
        const QPixmap pm =
            AppIcons::pixmap(QStringLiteral("restaurant"), accent, icon, false, ThemeColors::onFill, dpr);
        p.drawPixmap(QPointF(rect.center().x() - icon / 2.0, rect.center().y() - icon / 2.0), pm);
    }
    p.restore();
}

void ItemThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without fill the square sits at the top left even when the widget is laid out larger.
    const QRectF r = m_fill ? QRectF(rect()) : QRectF(0, 0, m_size, m_size);
    paint(p, r, m_path, m_radius, AppTheme::appliedDark(), m_fill);
}
