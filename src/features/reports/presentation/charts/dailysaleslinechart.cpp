#include "features/reports/presentation/charts/dailysaleslinechart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEasingCurve>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QResizeEvent>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>

#include "core/look/apptheme.h"
#include "features/reports/domain/dailysales.h"

namespace {

// Category axes key their labels by text; a label that repeats (two quarters that round to the
// same amount) is told apart by invisible spaces so every position keeps its label.
QString uniqueLabel(QString text, QStringList &used)
{
    while (used.contains(text))
        text += QChar(0x200B);
    used.append(text);
    return text;
}

// A smooth curve through the points (centripetal-free Catmull-Rom, clamped at zero so the curve
// never dips below the axis), sampled finely enough to look continuous.
QList<QPointF> curveThrough(const QList<QPointF> &p)
{
    if (p.size() <= 2)
        return p;
    QList<QPointF> out;
    constexpr int steps = 12;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QPointF p0 = p[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = p[i];
        const QPointF p2 = p[i + 1];
        const QPointF p3 = p[std::min<qsizetype>(i + 2, p.size() - 1)];
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            const QPointF q = 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                     (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
            out.append(QPointF(q.x(), std::max(0.0, q.y())));
        }
    }
    out.append(p.last());
    return out;
}

} // namespace

QList<QPointF> DailySalesLineChart::withinAPixelFraction(const QList<QPointF> &points, QSizeF pixelsPerUnit)
{
    // A point is left out when it lies within a twentieth of a pixel of the straight line between
    // the points kept around it: the line drawn through the rest covers the same pixels.
    constexpr double tolerance = 0.05;
    if (points.size() <= 2)
        return points;
    const auto pixel = [&](const QPointF &p) {
        return QPointF(p.x() * pixelsPerUnit.width(), p.y() * pixelsPerUnit.height());
    };
    QList<QPointF> out;
    out.append(points.first());
    qsizetype anchor = 0;
    // A straight run is cut now and then, so no point is checked against a long stretch.
    constexpr qsizetype longestRun = 48;
    for (qsizetype end = 2; end < points.size(); ++end) {
        const QPointF a = pixel(points[anchor]);
        const QPointF d = pixel(points[end]) - a;
        const double lengthSquared = d.x() * d.x() + d.y() * d.y();
        bool straight = true;
        for (qsizetype k = anchor + 1; k < end && straight; ++k) {
            // The distance to the segment, not to its line: a point past either end is off it.
            const QPointF v = pixel(points[k]) - a;
            const double t =
                lengthSquared > 0 ? std::clamp((v.x() * d.x() + v.y() * d.y()) / lengthSquared, 0.0, 1.0) : 0.0;
            const QPointF off = v - t * d;
            straight = std::hypot(off.x(), off.y()) <= tolerance;
        }
        if (!straight || end - anchor > longestRun) {
            anchor = end - 1;
            out.append(points[anchor]);
        }
    }
    out.append(points.last());
    return out;
}

void DailySalesLineChart::resizeEvent(QResizeEvent *event)
{
    // A long range has several curve points per pixel: the series keep those the line needs at
    // the largest size the chart has had (the plot lies inside the view, so it is never larger).
    const QSizeF pixels = QSizeF(event->size()) * devicePixelRatioF();
    if ((pixels.width() > m_pixels.width() || pixels.height() > m_pixels.height()) && m_curve.size() > 2) {
        // A chart already drawn takes its finer points at once: the line does not draw itself again.
        const bool drawn = !m_pixels.isEmpty();
        const QChart::AnimationOptions animations = ownChart()->animationOptions();
        if (drawn)
            ownChart()->setAnimationOptions(QChart::NoAnimation);
        m_pixels = m_pixels.expandedTo(pixels);
        const double span = std::max(m_curve.last().x() - m_curve.first().x(), 1.0);
        const QList<QPointF> shown =
            withinAPixelFraction(m_curve, QSizeF(m_pixels.width() / span, m_pixels.height() / m_top));
        m_line->replace(shown);
        m_areaUpper->replace(shown);
        if (drawn)
            ownChart()->setAnimationOptions(animations);
    }
    DeferredChartView::resizeEvent(event);
}

DailySalesLineChart::DailySalesLineChart(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol,
                                         QWidget *parent)
    : DeferredChartView(parent)
{
    setObjectName(QStringLiteral("dailySalesLineChart"));
    setAccessibleName(QStringLiteral("Daily sales chart"));
    const AppColors colors = AppTheme::colors(dark);

    const qsizetype n = series.size();
    QList<QPointF> points;
    QList<double> values;
    for (qsizetype i = 0; i < n; ++i) {
        const double y = series[i].totalRevenue;
        points.append(QPointF(double(i), y));
        values.append(y);
    }

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 8, 0));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    addCurve(chart, points, colors);

    QFont labelFont = font();
    labelFont.setPointSizeF(10 * 0.75); // 10 logical pixels
    QCategoryAxis *yAxis = valueAxis(values, currencySymbol, labelFont, colors);

    auto *xAxis = new QCategoryAxis;
    xAxis->setRange(0, n > 1 ? double(n - 1) : 1.0);
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList used;
    for (int i : DailySalesAxes::dayLabelPositions(int(n))) {
        const QString text = DailySalesAxes::dayLabel(series[i]);
        xAxis->append(uniqueLabel(text, used), i);
    }
    xAxis->setLabelsFont(labelFont);
    xAxis->setLabelsColor(colors.secondaryText);
    xAxis->setGridLineVisible(false);
    xAxis->setLineVisible(false);
    xAxis->setStartValue(0);

    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    // Taken in attachChart(), in a step of its own or as the view shows.
    setPendingChart(chart);
    // A chart holds a few items that move as a whole: keeping a spatial index of them up to date
    // costs more on each change than looking through them all.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

// The curve with the soft area under it, and a dot on each day while there are two weeks or fewer.
void DailySalesLineChart::addCurve(QChart *chart, const QList<QPointF> &points, const AppColors &colors)
{
    const QColor lineColor = colors.primary;
    const qsizetype n = points.size();
    auto *line = new QLineSeries;
    m_line = line;
    m_curve = n > 2 ? curveThrough(points) : points;
    line->append(m_curve);
    QPen pen(lineColor, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(pen);

    auto *areaUpper = new QLineSeries;
    m_areaUpper = areaUpper;
    areaUpper->append(m_curve);
    auto *area = new QAreaSeries(areaUpper);
    QColor fill = lineColor;
    fill.setAlphaF(0.12);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    chart->addSeries(area);
    chart->addSeries(line);

    if (n <= 14) {
        auto *dots = new QScatterSeries;
        dots->append(points);
        dots->setMarkerSize(8);
        dots->setColor(lineColor);
        dots->setBorderColor(colors.surface);
        chart->addSeries(dots);
    }
}

// The value axis on the left: a label at each quarter of the top, grid lines across.
QCategoryAxis *DailySalesLineChart::valueAxis(const QList<double> &values, const QString &currencySymbol,
                                              const QFont &labelFont, const AppColors &colors)
{
    const QColor gridColor = colors.divider;
    const double top = DailySalesAxes::valueTop(values);
    m_top = top;
    auto *yAxis = new QCategoryAxis;
    yAxis->setRange(0, top);
    yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList used;
    for (double v : DailySalesAxes::valueLabelPositions(top)) {
        const QString text = currencySymbol + compactAmount(v);
        yAxis->append(uniqueLabel(text, used), v);
    }
    yAxis->setLabelsFont(labelFont);
    yAxis->setLabelsColor(colors.secondaryText);
    yAxis->setGridLineColor(gridColor);
    yAxis->setGridLinePen(QPen(gridColor, 1));
    yAxis->setLineVisible(false);
    yAxis->setStartValue(0);
    return yAxis;
}
