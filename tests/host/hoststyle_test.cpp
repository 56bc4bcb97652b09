/*
 * Compares HostStyle's scroll bar drawing with Fusion's, image for image, over a table of
 * orientations, sizes, values, states and pixel ratios. One QScrollBar is reconfigured for each
 * case, and a QStyleOptionSlider is filled from it by hand so that both styles get the same option
 * and widget. drawn() renders each style onto a striped background, so any difference in
 * translucent drawing changes pixels too.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <memory>

#include "host/hoststyle.h"

namespace {

// The bar drawn by a style onto a striped image (so that anything drawn translucent shows), at a
// pixel ratio, as the bar paints itself in its window: shifted to its place and clipped to it.
QImage drawn(const QStyle &style, const QStyleOptionSlider &option, const QScrollBar &bar, qreal ratio)
{
    // The image is 10 and 14 pixels larger than the bar. With the (3, 5) offset below, that leaves
    // a margin on every side where drawing outside the clip would show.
    const QSize size(option.rect.width() + 10, option.rect.height() + 14);
    // Sized in device pixels; with the ratio set, the painter works in logical units. For example,
    // a 14x400 bar at ratio 2 gives a 24x414 logical area and a 48x828 image.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Bands 3 pixels high every 6 pixels, so the background alternates blue and white.
    for (int y = 0; y < size.height(); y += 6)
        painter.fillRect(0, y, size.width(), 3, QColor(40, 90, 160));
    // Shifted and clipped as a widget painting in its window is, so a style that assumed origin
    // zero or ignored the clip would differ from Fusion.
    painter.translate(3, 5);
    painter.setClipRect(option.rect);
    style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

} // namespace

TEST(HostStyle, DrawsScrollBarsPixelForPixelAsFusion)
{
    // QStyleFactory::create hands over ownership; the unique_ptr deletes the style at the end of
    // the test.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    HostStyle host;
    QScrollBar bar(Qt::Vertical);
    struct Case
    {
        Qt::Orientation orientation;
        QSize size;
        int value;
        QStyle::State state;
        QStyle::SubControls active;
        qreal ratio;
    };
    const QStyle::State plain = QStyle::State_Enabled;
    const QStyle::State hovered = QStyle::State_Enabled | QStyle::State_MouseOver;
    // Covers a bar at rest, a hovered slider and a pressed slider, a bar with no state flags, a
    // short bar and a horizontal bar, at ratios 1, 1.5 and 2.
    const Case cases[] = {
        {Qt::Vertical, {14, 679}, 0, plain, QStyle::SC_None, 1.0},
        {Qt::Vertical, {14, 679}, 60, hovered, QStyle::SC_ScrollBarSlider, 1.0},
        {Qt::Vertical, {14, 400}, 100, plain | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider, 2.0},
        {Qt::Vertical, {17, 301}, 35, QStyle::State_None, QStyle::SC_None, 1.5},
        {Qt::Vertical, {14, 95}, 10, plain, QStyle::SC_None, 1.0},
        {Qt::Horizontal, {700, 14}, 50, plain, QStyle::SC_None, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " value " << c.value
                                        << " ratio " << c.ratio);
        bar.setOrientation(c.orientation);
        // Range 0–100 with page step 40 fixes the slider's length and place, so each value moves
        // it along the groove.
        bar.setRange(0, 100);
        bar.setPageStep(40);
        bar.setValue(c.value);
        bar.resize(c.size);
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = c.orientation;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.value();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        // SC_All makes both styles draw every part, not only the active one.
        option.subControls = QStyle::SC_All;
        option.rect = QRect(QPoint(), c.size);
        // Assigned outright, replacing the state initFrom took from the bar, so each case's state
        // alone decides enablement, hover and press; horizontal bars also need State_Horizontal.
        option.state = c.state | (c.orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        option.activeSubControls = c.active;
        // Whole images are compared, so a difference in any single pixel fails the case.
        EXPECT_EQ(drawn(host, option, bar, c.ratio), drawn(*fusion, option, bar, c.ratio));
    }
}
