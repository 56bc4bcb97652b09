/*
 * Builds a chart view of revenue per day: each entry's totalRevenue becomes a point at x equal to
 * its index, the points are smoothed into a dense curve that both the line and the upper edge of a
 * translucent area follow, and short ranges also get round markers. Both axes are category axes
 * with labels on the value, the left one at positions from DailySalesAxes up to a computed top,
 * the bottom one at chosen day indices; the label texts are also kept in m_valueLabels and
 * m_dayLabels.
 */
#include "features/reports/presentation/dailysaleslinechart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QEasingCurve>
#include <QLineSeries>
#include <QScatterSeries>

#include <algorithm>

#include "core/widgets/apptheme.h"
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
    // With two points or fewer there is nothing to bend, so the input is returned as is.
    if (p.size() <= 2)
        return p;
    QList<QPointF> out;
    constexpr int steps = 12;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        // At the ends the missing neighbour is replaced by the end point itself, so the first and
        // last segments need no point outside the data.
        const QPointF p0 = p[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = p[i];
        const QPointF p2 = p[i + 1];
        const QPointF p3 = p[std::min<qsizetype>(i + 2, p.size() - 1)];
        for (int s = 0; s < steps; ++s) {
            // t runs 0, 1/12, ..., 11/12; at t = 0 the formula gives p1 exactly, so each segment
            // starts on its data point and the last point is appended after the loop: 3 points
            // give 2 × 12 + 1 = 25 samples.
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

DailySalesLineChart::DailySalesLineChart(const QList<QVariantMap> &series, bool dark, const QString &currencySymbol,
                                         QWidget *parent)
    : QChartView(parent)
{
    setObjectName(QStringLiteral("dailySalesLineChart"));
    setAccessibleName(QStringLiteral("Daily sales chart"));
    const AppColors colors = AppTheme::colors(dark);
    const QColor lineColor = colors.primary;
    const QColor labelColor = colors.secondaryText;
    QColor gridColor = colors.divider;

    const qsizetype n = series.size();
    QList<QPointF> points;
    QList<double> values;
    for (qsizetype i = 0; i < n; ++i) {
        const double y = salesRevenueAsDouble(series[i].value(QStringLiteral("totalRevenue")));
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

    auto *line = new QLineSeries;
    line->append(n > 2 ? curveThrough(points) : points);
    QPen pen(lineColor, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(pen);

    auto *areaUpper = new QLineSeries;
    // The area's upper edge is the same dense curve as the line, so the fill meets the line
    // exactly.
    areaUpper->append(line->points());
    auto *area = new QAreaSeries(areaUpper);
    QColor fill = lineColor;
    fill.setAlphaF(0.12);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    chart->addSeries(area);
    chart->addSeries(line);

    QScatterSeries *dots = nullptr;
    // Markers on each data point appear only for ranges of up to 14 entries.
    if (n <= 14) {
        dots = new QScatterSeries;
        dots->append(points);
        dots->setMarkerSize(8);
        dots->setColor(lineColor);
        dots->setBorderColor(colors.surface);
        chart->addSeries(dots);
    }

    QFont labelFont = font();
    labelFont.setPointSizeF(10 * 0.75); // 10 logical pixels

    const double top = DailySalesAxes::valueTop(values);
    auto *yAxis = new QCategoryAxis;
    yAxis->setRange(0, top);
    yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    QStringList used;
    for (double v : DailySalesAxes::valueLabelPositions(top)) {
        const QString text = currencySymbol + compactAmount(v);
        // The plain text is stored while the axis gets the made-unique one, so valueLabels()
        // returns the visible texts without invisible characters.
        m_valueLabels.append(text);
        yAxis->append(uniqueLabel(text, used), v);
    }
    yAxis->setLabelsFont(labelFont);
    yAxis->setLabelsColor(labelColor);
    yAxis->setGridLineColor(gridColor);
    yAxis->setGridLinePen(QPen(gridColor, 1));
    yAxis->setLineVisible(false);
    yAxis->setStartValue(0);

    auto *xAxis = new QCategoryAxis;
    // A single day, or none, would give a zero-width range, so the axis then spans 0 to 1.
    xAxis->setRange(0, n > 1 ? double(n - 1) : 1.0);
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    used.clear();
    for (int i : DailySalesAxes::dayLabelPositions(int(n))) {
        const QString text = DailySalesAxes::dayLabel(series[i]);
        m_dayLabels.append(text);
        xAxis->append(uniqueLabel(text, used), i);
    }
    xAxis->setLabelsFont(labelFont);
    xAxis->setLabelsColor(labelColor);
    xAxis->setGridLineVisible(false);
    xAxis->setLineVisible(false);
    xAxis->setStartValue(0);

    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    // Every series, markers included, is bound to both axes so they share one coordinate system.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent;"));
    Q_UNUSED(dots);
}
