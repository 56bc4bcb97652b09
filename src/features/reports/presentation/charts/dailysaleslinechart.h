#pragma once

#include "features/reports/presentation/charts/deferredchartview.h"
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "core/database/dailyrevenue.h"

class QCategoryAxis;
class QChart;
class QFont;
struct AppColors;

// Revenue per day as one curved line with a soft area under it: value labels on the left at each
// quarter of the top (symbol + compact amount), day labels ("d/M") along the bottom at a step
// that keeps them readable, horizontal grid lines only. Shown only when a day has sales.
class DailySalesLineChart : public DeferredChartView
{
    Q_OBJECT
public:
    DailySalesLineChart(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol,
                        QWidget *parent = nullptr);

    // The points of a polyline, first and last kept, without those that lie within a small fraction
    // of a pixel of the line through the points kept around them, at the given scale.
    static QList<QPointF> withinAPixelFraction(const QList<QPointF> &points, QSizeF pixelsPerUnit);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addCurve(QChart *chart, const QList<QPointF> &points, const AppColors &colors);
    QCategoryAxis *valueAxis(const QList<double> &values, const QString &currencySymbol, const QFont &labelFont,
                             const AppColors &colors);

    QList<QPointF> m_curve;
    class QLineSeries *m_line = nullptr;
    class QLineSeries *m_areaUpper = nullptr;
    double m_top = 1.0;
    QSizeF m_pixels;
};
