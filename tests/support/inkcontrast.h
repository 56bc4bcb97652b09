#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

// How well a widget's ink stands out from its own background, as drawn: the contrast ratio (1 to
// 21, as accessibility guidelines define it) between the colour most of the widget is painted in
// and the most distant colour drawn on it. Text or an icon drawn in the fill's own colour reads 1.
inline double relativeLuminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The widget's inner part only (a quarter of each side is left out for rounded corners and borders),
// composed over `under` where it is translucent.
inline double inkContrast(QWidget *widget, const QColor &under)
{
    QImage drawn(widget->size() * widget->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(widget->devicePixelRatioF());
    drawn.fill(under);
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect inner(drawn.width() / 8, drawn.height() / 4, drawn.width() * 3 / 4, drawn.height() / 2);
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[drawn.pixel(x, y)];
    QRgb fill = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            fill = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(fill), QColor(it.key())));
    return best;
}
