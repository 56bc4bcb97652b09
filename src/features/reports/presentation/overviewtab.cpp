#include "features/reports/presentation/overviewtab.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/state/currency.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/presentation/analyticsloader.h"
#include "features/reports/presentation/reportcharts.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int overviewTabIndex = 0;
} // namespace

OverviewTab::OverviewTab(AnalyticsLoader &loader) : m_loader(loader)
{
    m_loader.placeInTurn(overviewTabIndex, {&m_summary}, [this](QWidget *page) {
        QWidget *host = AnalyticsCards::makeSlot(m_summary, page, u"summaryCard"_s);
        // The first figures wait in the height they will take: the chart and the table under them,
        // often in before them, then do not move down (and paint again) when they land.
        if (!m_summary.key.isEmpty())
            host->setMinimumHeight(AnalyticsCards::figureGridHeight(m_loader.compact(), m_loader.load().dark, host));
        return host;
    });
    m_loader.placeInTurn(overviewTabIndex, {&m_dailySales}, [this](QWidget *page) {
        ReportCard *card = AnalyticsCards::dailySalesCard(page, m_dailySales, m_chartRangeLabel);
        m_chartRangeLabel->setText(AnalyticsCards::rangeText(m_loader.load().range));
        return card;
    });
    m_loader.placeInTurn(overviewTabIndex, {&m_bills}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Recent Transactions"_s, u"transactionsCard"_s, m_bills,
                                        u"transactionsBody"_s);
    });
}

void OverviewTab::showRange()
{
    if (m_chartRangeLabel)
        m_chartRangeLabel->setText(AnalyticsCards::rangeText(m_loader.load().range));
}

void OverviewTab::start()
{
    ReportsRepository &reports = m_loader.reports();
    const AnalyticsLoad l = m_loader.load();
    // The worker answers in arrival order: the cheap reads of this tab go first, the walk over the
    // range's lines for the items by revenue (the summary's top item) after them.
    QCoro::Task<RevenueAndCount> totals = reports.revenueAndCount(l.from, l.to);
    m_loader.start(m_dailySales, u"daily-sales-"_s, reports.dateWiseRevenue(l.from, l.to),
                   [this, l](const QList<DailyRevenue> &rows) -> std::function<void(bool)> {
                       // The chart is made in this turn, beside the waiting card, takes its chart in
                       // the next and its place in the one after.
                       const auto days = fillDailySalesForRange(rows, l.range.start, l.range.end);
                       const bool any = std::any_of(days.begin(), days.end(), [](const DailyRevenue &d) {
                           return d.totalRevenue > 0;
                       });
                       QWidget *shown =
                           any ? ReportCharts::dailySalesLine(days, l.dark, l.currencySymbol, m_dailySales.host)
                               : ReportWidgets::centredText(u"No sales recorded for this date range"_s,
                                                            m_dailySales.host);
                       shown->hide();
                       m_loader.attachInTurn(shown);
                       return [this, shown](bool current) {
                           if (!current) {
                               shown->deleteLater();
                               return;
                           }
                           m_dailySales.layout->addWidget(shown);
                           shown->show();
                       };
                   });

    m_loader.start(
        m_bills, u"bills-"_s, reports.recentBillsInRange(l.from, l.to),
        [this, l](const QList<Bill> &bills) -> std::function<void(bool)> {
            if (bills.isEmpty())
                return [this](bool current) {
                    if (current)
                        m_bills.layout->addWidget(ReportWidgets::centredText(u"No transactions found"_s, m_bills.host));
                };
            const QColor accent = AppTheme::colors(l.dark).primary;
            return m_loader.tableInTurns(
                m_bills, {u"Date & Time"_s, u"Transaction ID"_s, u"Customer"_s, u"Payment"_s, u"Total"_s, u"Status"_s},
                u"transactionsTable"_s, bills.size(),
                [bills, l, accent](ReportWidgets::TableRows &tableRows, qsizetype i) {
                    const Bill &b = bills[i];
                    const bool cash = b.paymentMode.toLower() == u"cash"_s;
                    tableRows.append({ReportWidgets::english.toString(b.billDateTime, u"MMM d, h:mm AP"_s),
                                      u"#TX-"_s + QString::number(b.id), b.customerName.value_or(u"Walk-in"_s),
                                      (cash ? u"💵 "_s : u"💳 "_s) + b.paymentMode,
                                      formatCurrencyAmount(l.currencySymbol, b.totalAmount), u"Completed"_s},
                                     {1, 4}, {{1, accent}, {2, ThemeColors::softGrey}, {5, MessageColors::successText}});
                });
        });

    m_loader.start(
        m_summary, u"summary-"_s, AnalyticsCards::summaryStats(std::move(totals), m_loader.topItems()),
        [this, l](const AnalyticsCards::Summary &s) -> std::function<void(bool)> {
            // The figure cards are made in the next turns on a grid beside the waiting card,
            // laid out there, and the grid takes the card's place whole: the page lays out
            // once, and what stands under the card does not move.
            const QList<AnalyticsCards::Figure> figures{
                {u"Total Sales"_s,
                 u"payments"_s,
                 formatCurrencyAmount(l.currencySymbol, s.totalRevenue),
                 u"kpiTotalSales"_s,
                 false,
                 {}},
                {u"Transactions"_s, u"receipt_long"_s, QString::number(s.billCount), u"kpiTransactions"_s, false, {}},
                {u"Avg Order Value"_s,
                 u"analytics"_s,
                 formatCurrencyAmount(l.currencySymbol, s.avgOrderValue),
                 u"kpiAvgOrder"_s,
                 false,
                 {}},
                {u"Top Selling Item"_s, u"star"_s, s.topItem, u"kpiTopItem"_s, true, {}}};
            QWidget *grid = m_loader.figuresInTurns(m_summary, u"summaryFigures"_s, 24, figures, l.dark);
            return [this, grid](bool current) {
                if (!current) {
                    grid->deleteLater();
                    return;
                }
                AnalyticsCards::layOutAt(grid, m_summary.host->width());
                m_summary.layout->addWidget(grid);
                grid->show();
            };
        });
}
