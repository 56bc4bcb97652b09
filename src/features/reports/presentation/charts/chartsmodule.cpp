#include "features/reports/presentation/charts/chartsmodule.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QPieSeries>
#include <QPieSlice>

#include "core/widgets/apptheme.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/presentation/charts/dailysaleslinechart.h"
#include "features/reports/presentation/charts/deferredchartview.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QWidget *dailySalesLine(const QList<QVariantMap> &series, bool dark, const QString &currencySymbol, QWidget *parent)
{
    return new DailySalesLineChart(series, dark, currencySymbol, parent);
}

QWidget *categoryRing(const QList<QVariantMap> &rows, bool dark, QWidget *parent)
{
    double total = 0.0;
    for (const QVariantMap &r : rows)
        total += salesRevenueAsDouble(r.value(u"totalRevenue"_s));
    auto *series = new QPieSeries;
    series->setHoleSize(0.33);
    series->setPieSize(1.0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double v = salesRevenueAsDouble(rows[i].value(u"totalRevenue"_s));
        const QString title = QString::number(total > 0 ? v / total * 100 : 0.0, 'f', 0) + u'%';
        QPieSlice *slice = series->append(title, v);
        slice->setColor(ReportWidgets::categoryColours[i % 6]);
        slice->setBorderColor(AppTheme::colors(dark).surface);
        slice->setBorderWidth(2);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelColor(Qt::white);
        QFont bold = slice->labelFont();
        bold.setBold(true);
        slice->setLabelFont(bold);
    }
    // The legend is hidden before the series comes: hiding it afterwards lays out again the marker
    // it has made for every slice.
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->addSeries(series);
    // The ring animates its changes only where it is seen: on a tab out of view every frame would
    // lay out each slice's label again for nobody, beside the cards the user is waiting for.
    if (parent && parent->isVisible()) {
        chart->setAnimationOptions(QChart::SeriesAnimations);
        chart->setAnimationDuration(150);
    }
    auto *view = new DeferredChartView(parent);
    view->setPendingChart(chart);
    view->setObjectName(u"categoryPieChart"_s);
    // A chart holds a few items that move as a whole: keeping a spatial index of them up to date
    // costs more on each change than looking through them all.
    view->scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

const ChartsModuleEntries entries{dailySalesLine, categoryRing};

} // namespace

const ChartsModuleEntries *zembiraChartsModule()
{
    return &entries;
}
