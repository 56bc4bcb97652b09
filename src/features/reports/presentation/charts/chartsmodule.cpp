#include "features/reports/presentation/charts/chartsmodule.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QImage>
#include <QPieSeries>
#include <QPieSlice>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "features/reports/presentation/charts/dailysaleslinechart.h"
#include "features/reports/presentation/charts/deferredchartview.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QWidget *dailySalesLine(const QList<DailyRevenue> &series, bool dark, const QString &currencySymbol, QWidget *parent)
{
    return new DailySalesLineChart(series, dark, currencySymbol, parent);
}

QWidget *categoryRing(const QList<CategorySalesRow> &rows, bool dark, QWidget *parent)
{
    double total = 0.0;
    for (const CategorySalesRow &r : rows)
        total += r.totalRevenue;
    auto *series = new QPieSeries;
    series->setHoleSize(0.33);
    series->setPieSize(1.0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double v = rows[i].totalRevenue;
        const QString title = QString::number(total > 0 ? v / total * 100 : 0.0, 'f', 0) + u'%';
        QPieSlice *slice = series->append(title, v);
        slice->setColor(ThemeColors::chartCategories[i % 6]);
        slice->setBorderColor(AppTheme::colors(dark).surface);
        slice->setBorderWidth(2);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelColor(ThemeColors::onFill);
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

// A few days and shares, in the fonts and marks the real charts use.
QList<DailyRevenue> sampleDays()
{
    return {{QDate(2026, 1, 1), 1250.0}, {QDate(2026, 1, 2), 3400.5}, {QDate(2026, 1, 3), 2075.0}};
}

QList<CategorySalesRow> sampleShares(int count)
{
    QList<CategorySalesRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(CategorySalesRow{QString(), double(i * 100)});
    return rows;
}

// The first chart in a process pays for the library's types and theme, its fonts and their glyphs,
// a scene's first layout and its first antialiased paint: on the UI thread, several times the
// cost of any later chart. Sample charts, never shown, pay for it a step at a time (made, laid
// out, drawn into an image), each step a fraction of one real chart, so that no step nor the real
// charts after them hold the UI thread long.
bool warmUp(int step)
{
    static QWidget *line = nullptr;
    static QWidget *ring = nullptr;
    const auto laidOut = [](QWidget *view) {
        view->resize(320, 180);
        if (auto *chart = dynamic_cast<DeferredChartView *>(view))
            chart->attachChart();
    };
    const auto drawn = [](QWidget *view) {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->render(&image);
    };
    switch (step) {
    case 0:
        line = dailySalesLine(sampleDays(), false, u"₹"_s, nullptr);
        break;
    case 1:
        laidOut(line);
        break;
    case 2:
        drawn(line);
        break;
    // A shop's ring has a slice for each of its categories, often dozens: the first ring of that
    // many slices pays again for what a few slices leave unpaid. A sample of 20 pays most of it in
    // steps still short; a larger one makes its own steps the longest of the open.
    case 3:
        ring = categoryRing(sampleShares(20), false, nullptr);
        break;
    case 4:
        laidOut(ring);
        break;
    case 5:
        drawn(ring);
        break;
    default:
        delete line;
        delete ring;
        line = ring = nullptr;
        return false;
    }
    return true;
}

const ChartsModuleEntries entries{dailySalesLine, categoryRing, warmUp};

} // namespace

const ChartsModuleEntries *zembiraChartsModule()
{
    return &entries;
}
