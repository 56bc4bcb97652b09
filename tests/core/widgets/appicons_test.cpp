/*
 * Checks that AppIcons draws its icons lazily and without changing how they look. An icon handed
 * to a button draws nothing until a size is actually shown; smaller sizes and other modes reuse a
 * side that was already drawn, and a larger request draws one more. Each icon is also compared, at
 * many sizes, in every mode and at two pixel ratios, with a reference QIcon holding all four
 * pixmap sides drawn up front. The comparison uses pixmap output and QIcon::paint.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QToolButton>

#include "core/widgets/appicons.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The icon as a set of its four sides drawn at once, which is what an interface icon must look like.
QIcon allSidesDrawn(const QString &name, const QColor &color, bool filled)
{
    QIcon icon;
    // The four sides match availableSizes of the lazy icon, so both icons offer Qt the same
    // candidates.
    for (const int side : {16, 24, 32, 48})
        icon.addPixmap(AppIcons::pixmap(name, color, side, filled));
    return icon;
}

QImage painted(const QIcon &icon, const QSize &area, qreal dpr, QIcon::Mode mode)
{
    // The image is sized in device pixels (the area times dpr) and given that ratio, so painting
    // uses logical coordinates. The transparent fill means only the icon's own pixels differ
    // between images.
    QImage image(area * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(QPoint(0, 0), area), Qt::AlignCenter, mode);
    return image;
}
} // namespace

TEST(AppIcons, AnIconIsDrawnOnlyAtTheSidesThatAreShown)
{
    // Emptying Qt's pixmap cache keeps pixmaps cached by earlier tests from hiding draws that
    // should happen here.
    QPixmapCache::clear();
    const QColor colour(0xFF123456);
    // drawCount is a running total across the process, so every check below is relative to this
    // reading.
    const int before = AppIcons::drawCount();
    const QIcon icon = AppIcons::icon(u"menu"_s, colour);
    QToolButton button;
    button.setIcon(icon);
    button.setIconSize(QSize(24, 24));
    button.resize(40, 40);
    EXPECT_EQ(AppIcons::drawCount(), before) << "made and handed to a button, nothing is drawn yet";
    EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(24, 24));
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));

    (void)button.grab();
    // Grabbing the button makes it paint, which draws only the 24-pixel side it shows.
    EXPECT_EQ(AppIcons::drawCount(), before + 1) << "the button shows the 24-pixel side only";
    (void)icon.pixmap(QSize(20, 20));
    (void)icon.pixmap(QSize(24, 24), QIcon::Disabled);
    EXPECT_EQ(AppIcons::drawCount(), before + 1) << "smaller sizes and other modes scale the side drawn";
    (void)icon.pixmap(QSize(40, 40));
    // A 40-pixel request cannot be met by scaling down the 24-pixel side, so exactly one more side
    // is drawn.
    EXPECT_EQ(AppIcons::drawCount(), before + 2);
}

// Each size a screen may ask for, in each mode, looks as it does from the four sides drawn at once.
TEST(AppIcons, EverySizeAndModeLooksAsWithAllSidesDrawn)
{
    struct Case
    {
        QString name;
        QColor colour;
        bool filled;
    };
    const Case icons[] = {{u"menu"_s, QColor(0xFF1A227F), false},
                          {u"dark_mode"_s, QColor(0xFF0F101A), true},
                          {u"close"_s, QColor(0x80555A91), false}};
    // Sizes below, between and above the four sides, plus the non-square 30×20, exercise how each
    // icon chooses and scales a side.
    const QSize sizes[] = {{12, 12}, {16, 16}, {18, 18}, {24, 24}, {26, 26},
                           {30, 20}, {32, 32}, {40, 40}, {48, 48}, {64, 64}};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    for (const Case &c : icons) {
        const QIcon reference = allSidesDrawn(c.name, c.colour, c.filled);
        for (const QIcon::Mode mode : modes) {
            // A fresh icon each time, so each request finds only the sides it needs drawn.
            for (const QSize &size : sizes) {
                SCOPED_TRACE(QString(c.name + u' ' + QString::number(mode) + u' ' + QString::number(size.width()) +
                                     u'x' + QString::number(size.height()))
                                 .toStdString());
                const QIcon lazy = AppIcons::icon(c.name, c.colour, c.filled);
                EXPECT_EQ(lazy.actualSize(size, mode), reference.actualSize(size, mode));
                EXPECT_EQ(lazy.pixmap(size, mode).toImage(), reference.pixmap(size, mode).toImage());
                // The pixmap call with a ratio and the QIcon::paint path choose sides by device
                // pixels, so dpr 2 checks that path separately from dpr 1.
                for (const qreal dpr : {1.0, 2.0}) {
                    EXPECT_EQ(AppIcons::icon(c.name, c.colour, c.filled).pixmap(size, dpr, mode).toImage(),
                              reference.pixmap(size, dpr, mode).toImage());
                    EXPECT_EQ(painted(AppIcons::icon(c.name, c.colour, c.filled), size, dpr, mode),
                              painted(reference, size, dpr, mode));
                }
            }
        }
    }
}
