#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QString>

#include "core/look/appthemecolors.h"

// The interface icons, drawn from the bundled vector images in any colour. An outlined icon shows
// the shape's outline; a filled one fills it, its inner marks drawn in the knock-out colour.
class AppIcons
{
public:
    static QPixmap pixmap(const QString &name, const QColor &color, int size, bool filled = false,
                          const QColor &knockOut = ThemeColors::onFill, qreal devicePixelRatio = 1.0);
    // The icon at 16, 24, 32 and 48 pixels, each side drawn when it is first shown.
    static QIcon icon(const QString &name, const QColor &color, bool filled = false,
                      const QColor &knockOut = ThemeColors::onFill);
    // The application style's standard icon, the same icon each time it is asked for (until the
    // style is replaced): its pictures are read from their files once, not for every screen made.
    static QIcon standard(QStyle::StandardPixmap which);
    // How many looks have been drawn from their vector images (each once, then reused).
    static int drawCount();
    // The application icon's vector image path.
    static QString appIconPath();

private:
    static QPixmap draw(const QString &name, const QColor &color, int size, bool filled, const QColor &knockOut,
                        qreal devicePixelRatio);
};
