#include "features/reports/presentation/categoriestab.h"

#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/analyticsloader.h"
#include "features/reports/presentation/reportcharts.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int categoriesTabIndex = 1;
} // namespace

CategoriesTab::CategoriesTab(AnalyticsLoader &loader) : m_loader(loader)
{
    m_loader.placeInTurn(categoriesTabIndex, {&m_pie, &m_table},
                         [this](QWidget *page) { return AnalyticsCards::categoryRow(page, m_pie, m_legend, m_table); });
    // The ring and the legend show the table's read: its failure is theirs too, shown in the ring's
    // place (the legend then shows nothing).
    m_table.alsoFailed = [this](const QString &error) {
        if (m_pie.key != u"cat-pie-"_s + m_loader.load().cacheKey)
            return;
        ReportWidgets::clearLayout(m_pie.layout);
        m_pie.layout->addWidget(ReportWidgets::centredText(u"Error: "_s + error, m_pie.host, MessageColors::errorText));
        m_pie.host->setMinimumHeight(0);
        emit m_loader.cardLoaded(m_pie.key);
        emit m_loader.cardLoaded(m_legend.key);
    };
}

void CategoriesTab::start()
{
    const AnalyticsLoad l = m_loader.load();
    // One read feeds the table, the ring and the legend; each keeps its own key.
    m_pie.key = u"cat-pie-"_s + l.cacheKey;
    m_legend.key = u"cat-legend-"_s + l.cacheKey;
    m_loader.waitIn(m_pie);
    if (m_legend.layout)
        ReportWidgets::clearLayout(m_legend.layout);
    m_loader.start(m_table, u"cat-table-"_s, m_loader.reports().categoryWiseSales(l.from, l.to),
                   [this, l](const QList<CategorySalesRow> &rows) -> std::function<void(bool)> {
                       // The ring and then the legend in turns of their own (a chart is costly to build), when
                       // their keys are still this load's.
                       m_loader.showInTurn(m_pie, [this, l, rows] { showRing(l, rows); });
                       auto legend = std::make_shared<LegendBuild>();
                       legend->key = u"cat-legend-"_s + l.cacheKey;
                       legend->rows = rows;
                       m_loader.showInTurn(m_legend, [this, legend] { buildLegend(legend); });
                       // The table is made in this turn, its rows in the next ones, ahead of the ring and the
                       // legend.
                       if (rows.isEmpty())
                           return [this](bool current) {
                               if (current)
                                   m_table.layout->addWidget(ReportWidgets::centredText(u"No data"_s, m_table.host));
                           };
                       return m_loader.tableInTurns(
                           m_table, {u"Category"_s, u"Revenue"_s}, u"categoryTableView"_s, rows.size(),
                           [rows, l](ReportWidgets::TableRows &tableRows, qsizetype i) {
                               tableRows.append(
                                   {rows[i].categoryName, formatCurrencyAmount(l.currencySymbol, rows[i].totalRevenue)},
                                   {0, 1});
                           });
                   });
}

void CategoriesTab::showRing(const AnalyticsLoad &l, const QList<CategorySalesRow> &rows)
{
    const QString key = u"cat-pie-"_s + l.cacheKey;
    if (m_pie.key != key)
        return;
    // The ring is made in this turn, beside the waiting card, takes its chart in the next and its
    // place in the one after: a chart is costly to build and to lay out.
    QWidget *ring = rows.isEmpty() ? ReportWidgets::centredText(u"No data available"_s, m_pie.host)
                                   : ReportCharts::categoryRing(rows, l.dark, m_pie.host);
    ring->hide();
    m_loader.attachInTurn(ring);
    const bool next = true;
    m_loader.showInTurn(
        m_pie,
        [this, key, ring = QPointer<QWidget>(ring)] {
            if (!ring)
                return;
            if (m_pie.key != key) {
                ring->deleteLater();
                return;
            }
            ReportWidgets::clearLayout(m_pie.layout);
            m_pie.layout->addWidget(ring);
            ring->show();
            m_pie.host->setMinimumHeight(0);
            emit m_loader.cardLoaded(m_pie.key);
        },
        next);
}

void CategoriesTab::buildLegend(std::shared_ptr<LegendBuild> legend)
{
    if (m_legend.key != legend->key) {
        if (legend->strip)
            legend->strip->deleteLater();
        return;
    }
    // A long legend is many labels: a few of them per turn, apart from the card, which takes the
    // strip whole with the last.
    constexpr qsizetype perTurn = 10;
    if (!legend->strip) {
        legend->strip = AnalyticsCards::categoryLegendStrip(m_legend.host);
        legend->strip->hide();
    }
    AnalyticsCards::addLegendEntries(legend->strip, legend->rows, legend->done, legend->done + perTurn);
    legend->done += perTurn;
    if (legend->done < legend->rows.size()) {
        const bool next = true;
        m_loader.showInTurn(
            m_legend, [this, legend] { buildLegend(legend); }, next);
        return;
    }
    AnalyticsCards::finishLegend(legend->strip);
    ReportWidgets::clearLayout(m_legend.layout);
    m_legend.layout->addWidget(legend->strip);
    legend->strip->show();
    emit m_loader.cardLoaded(m_legend.key);
}
