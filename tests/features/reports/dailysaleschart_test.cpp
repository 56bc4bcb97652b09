#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QEasingCurve>
#include <QTest>
#include <QChart>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "features/reports/presentation/charts/dailysaleslinechart.h"

namespace {

// The polyline as the chart draws it: a 3-pixel round line, antialiased, x spread over `width`
// pixel columns and y over a plot 300 pixels high.
QImage drawn(const QList<QPointF> &points, int width, double top)
{
    QImage image(width + 8, 310, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::blue, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double span = points.last().x() - points.first().x();
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF p(4 + (points[i].x() - points.first().x()) / span * width, 305 - points[i].y() / top * 300);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.drawPath(path);
    return image;
}

} // namespace

// A year's curve has several points per pixel; the chart leaves out those that lie on the line
// through their neighbours, and the line it draws covers the same pixels.
TEST(DailySalesChartTest, ALongCurveKeepsThePointsThatShapeIt)
{
    QList<QPointF> curve;
    for (int i = 0; i < 4380; ++i) {
        const double x = i / 12.0;
        const double wiggle = i < 2000 ? 150 * std::sin(x * 5.3) : 0.0;
        curve.append(QPointF(x, 500 + 300 * std::sin(x * 0.07) + wiggle + (i % 97 == 0 ? 400 : 0)));
    }
    const double span = curve.last().x();
    for (const int width : {400, 1100}) {
        const QList<QPointF> kept =
            DailySalesLineChart::withinAPixelFraction(curve, QSizeF(width / span, 300 / 1400.0));
        EXPECT_LT(kept.size(), curve.size() / 2) << width;
        EXPECT_EQ(kept.first(), curve.first());
        EXPECT_EQ(kept.last(), curve.last());
        const QImage full = drawn(curve, width, 1400);
        const QImage fewer = drawn(kept, width, 1400);
        // The same picture up to the antialiasing of a few edge pixels: no pixel turns from line to
        // background or back, and hardly any changes by more than a tenth.
        int worst = 0;
        int changed = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const int d = std::abs(qGray(full.pixel(x, y)) - qGray(fewer.pixel(x, y)));
                worst = std::max(worst, d);
                changed += d > 24;
            }
        EXPECT_LT(worst, 128) << width;
        EXPECT_LT(changed, full.width() * full.height() / 5000) << width;
    }
}

// The chart is taken in a later step than the view is made (or as the view shows), at the size of
// its place; the view's own empty chart goes when the real one comes, and a chart never taken goes
// with its view; the chart is laid out once taken. The chart stands at once when first drawn; its changes animate from
// then on.
TEST(DailySalesChartTest, TheViewTakesItsChartLaterAndLeavesNoChartBehind)
{
    QList<DailyRevenue> days;
    for (int i = 0; i < 10; ++i)
        days.append(DailyRevenue{QDate(2026, 3, i + 1), 100.0 * (i + 1)});
    for (const bool byOwner : {true, false}) {
        QWidget place;
        place.resize(500, 300);
        auto *view = new DailySalesLineChart(days, false, QStringLiteral("$"), &place);
        QPointer<QChart> own = view->ownChart();
        QPointer<QChart> empty = view->chart();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(view->chart(), own.data()) << byOwner;
        // Not laid out meanwhile at a size it never shows in.
        QCoreApplication::processEvents();
        EXPECT_TRUE(own->plotArea().isEmpty()) << byOwner;
        if (byOwner)
            static_cast<DeferredChart *>(view)->attachChart();
        else
            place.show();
        EXPECT_EQ(view->chart(), own.data()) << byOwner;
        EXPECT_EQ(empty, nullptr) << byOwner;
        EXPECT_EQ(view->size(), place.size()) << byOwner;
        EXPECT_FALSE(own->plotArea().isEmpty()) << byOwner;
        EXPECT_EQ(own->animationOptions(), QChart::NoAnimation) << byOwner;
        place.show();
        QTRY_COMPARE(own->animationOptions(), QChart::SeriesAnimations);
        EXPECT_EQ(own->animationDuration(), 150);
        EXPECT_EQ(own->animationEasingCurve().type(), QEasingCurve::Linear);
    }
    QPointer<QChart> never;
    {
        DailySalesLineChart view(days, false, QStringLiteral("$"));
        never = view.ownChart();
        ASSERT_NE(never, nullptr);
    }
    EXPECT_EQ(never, nullptr);
}
