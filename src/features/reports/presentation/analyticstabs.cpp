#include "features/reports/presentation/analyticstabs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <type_traits>

#include "core/database/appdatabase.h"
#include "core/database/billstoragequeries.h"
#include "core/logging/applog.h"
#include "core/state/currency.h"
#include "core/widgets/apptheme.h"
#include "features/inventory/domain/stockutils.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/presentation/analyticscards.h"
#include "features/reports/presentation/reportcharts.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

enum Tab { overview, categories, taxes, inventory, payments };

template <class T, class Show>
QCoro::Task<> runCard(QPointer<AnalyticsTabs> self, AnalyticsTabs::Slot *slot, QString key, QCoro::Task<T> task,
                      Show show, std::shared_ptr<AppDatabase> keepDb)
{
    auto value = std::make_shared<std::optional<T>>();
    QString error;
    try {
        T result = co_await std::move(task);
        value->emplace(std::move(result));
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    keepDb.reset();
    // A newer load owns the card now (or the screen is gone): this result is stale.
    if (!self || slot->key != key)
        co_return;
    self->showInTurn([self, slot, key, value, error, show] {
        if (slot->key != key)
            return;
        const auto finish = [self, slot, key] {
            // The card may take its new height now that its figures are in.
            slot->host->setMinimumHeight(0);
            emit self->cardLoaded(key);
        };
        if (!*value) {
            ReportWidgets::clearLayout(slot->layout);
            slot->layout->addWidget(
                ReportWidgets::centredText(u"Error: "_s + error, slot->host, ReportWidgets::errorRed));
            finish();
            if (slot->alsoFailed)
                slot->alsoFailed(error);
            return;
        }
        if constexpr (std::is_void_v<std::invoke_result_t<Show &, T &>>) {
            ReportWidgets::clearLayout(slot->layout);
            show(**value);
            finish();
        } else {
            // A card built in two turns: its rows first, beside the waiting card, then the card
            // takes them in the next turn, ahead of cards that landed meanwhile (or drops them
            // when a newer load owns it by then).
            const std::function<void(bool)> rest = show(**value);
            const bool next = true;
            self->showInTurn(
                [slot, key, rest, finish] {
                    if (slot->key != key) {
                        rest(false);
                        return;
                    }
                    ReportWidgets::clearLayout(slot->layout);
                    rest(true);
                    finish();
                },
                next);
        }
    });
}

} // namespace

AnalyticsTabs::AnalyticsTabs(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(u"reportsTabs"_s);
    setUsesScrollButtons(true);
    setDocumentMode(true);
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &AnalyticsTabs::runStep);

    // The tab bar is made with the screen, its pages empty; each page's scrolling column and cards
    // come in turns of their own after it, the tab in view first, each card styled in its turn: the
    // first open shows its frame at once, and no turn styles a screen full of widgets. A card's load
    // may start before the card is made; it then waits in the card.
    AnalyticsCards::addTabPages(this);
    placeInTurn(overview, {&m_summary}, [this](QWidget *page) {
        QWidget *host = AnalyticsCards::makeSlot(m_summary, page, u"summaryCard"_s);
        // The first figures wait in the height they will take: the chart and the table under them,
        // often in before them, then do not move down (and paint again) when they land.
        if (!m_summary.key.isEmpty())
            host->setMinimumHeight(AnalyticsCards::figureGridHeight(m_compact, m_load.dark, host));
        return host;
    });
    placeInTurn(overview, {&m_dailySales}, [this](QWidget *page) {
        ReportCard *card = AnalyticsCards::dailySalesCard(page, m_dailySales, m_chartRangeLabel);
        m_chartRangeLabel->setText(AnalyticsCards::rangeText(m_load.range));
        return card;
    });
    placeInTurn(overview, {&m_bills}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Recent Transactions"_s, u"transactionsCard"_s, m_bills,
                                        u"transactionsBody"_s);
    });
    placeInTurn(categories, {&m_catPie, &m_catTable},
                [this](QWidget *page) { return AnalyticsCards::categoryRow(page, m_catPie, m_catLegend, m_catTable); });
    // The ring and the legend show the table's read: its failure is theirs too, shown in the ring's
    // place (the legend then shows nothing).
    m_catTable.alsoFailed = [this](const QString &error) {
        if (m_catPie.key != u"cat-pie-"_s + m_load.cacheKey)
            return;
        ReportWidgets::clearLayout(m_catPie.layout);
        m_catPie.layout->addWidget(
            ReportWidgets::centredText(u"Error: "_s + error, m_catPie.host, ReportWidgets::errorRed));
        m_catPie.host->setMinimumHeight(0);
        emit cardLoaded(m_catPie.key);
        emit cardLoaded(m_catLegend.key);
    };
    placeInTurn(taxes, {&m_hsn}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"HSN & Tax Report"_s, u"hsnCard"_s, m_hsn, u"hsnBody"_s);
    });
    placeInTurn(inventory, {&m_inventory},
                [this](QWidget *page) { return AnalyticsCards::makeSlot(m_inventory, page, u"inventoryBody"_s); });
    placeInTurn(payments, {&m_payments}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Payment mode breakdown"_s, u"paymentsCard"_s, m_payments,
                                        u"paymentsBody"_s);
    });
    placeInTurn(payments, {&m_topItems}, [this](QWidget *page) {
        return AnalyticsCards::slotCard(page, u"Top selling items"_s, u"topItemsCard"_s, m_topItems, u"topItemsBody"_s);
    });
}

AnalyticsTabs::~AnalyticsTabs() = default;

void AnalyticsTabs::showInTurn(std::function<void()> step, bool next)
{
    // Steps asked for ahead of the others keep the order they were asked for in.
    if (next)
        m_steps.insert(m_stepsAhead++, std::move(step));
    else
        m_steps.enqueue(std::move(step));
    if (!m_stepTimer.isActive())
        m_stepTimer.start();
}

void AnalyticsTabs::runStep()
{
    if (m_steps.isEmpty())
        return;
    const std::function<void()> step = m_steps.dequeue();
    m_stepsAhead = 0;
    step();
    m_stepsAhead = 0;
    // The next step waits for a later turn, after the paints and input this one caused.
    if (!m_steps.isEmpty())
        m_stepTimer.start();
}

void AnalyticsTabs::placeInTurn(int tab, QList<Slot *> cardSlots, std::function<QWidget *(QWidget *)> make)
{
    showInTurn([this, tab, cardSlots, make] {
        QVBoxLayout *column = AnalyticsCards::tabColumn(this, tab);
        QWidget *card = make(column->parentWidget());
        for (Slot *slot : cardSlots)
            waitIn(*slot);
        // Styled in this turn with what it holds, in view or not, and placed above the closing stretch.
        card->ensurePolished();
        column->insertWidget(column->count() - 1, card);
        card->show();
    });
}

void AnalyticsTabs::inTurns(qsizetype count, std::function<void(qsizetype, qsizetype)> part,
                            std::function<bool()> current)
{
    // About a millisecond of rows a turn, each part in a turn after the one that made the table.
    constexpr qsizetype perTurn = 40;
    for (qsizetype from = 0; from < count; from += perTurn) {
        const qsizetype to = std::min(count, from + perTurn);
        const bool next = true;
        showInTurn(
            [part, current, from, to] {
                if (current())
                    part(from, to);
            },
            next);
    }
}

QWidget *AnalyticsTabs::figuresInTurns(Slot &slot, const QString &name, int wideSpacing,
                                       const QList<AnalyticsCards::Figure> &figures, bool dark)
{
    QWidget *grid = AnalyticsCards::figureGrid(m_compact, wideSpacing, slot.host);
    grid->setObjectName(name);
    grid->hide();
    // Each card is made and styled in a turn after this one, two a turn (a card with its icon and
    // style is a large part of a turn), ahead of other steps.
    constexpr qsizetype perTurn = 2;
    Slot *s = &slot;
    const QString key = slot.key;
    const QPointer<QWidget> target = grid;
    for (qsizetype from = 0; from < figures.size(); from += perTurn) {
        const QList<AnalyticsCards::Figure> part = figures.mid(from, perTurn);
        const bool next = true;
        showInTurn(
            [s, key, target, part, dark] {
                if (!target || s->key != key)
                    return;
                for (const AnalyticsCards::Figure &f : part) {
                    QWidget *figure = AnalyticsCards::kpiCard(f, dark);
                    AnalyticsCards::addFigure(target, figure);
                    figure->ensurePolished();
                }
            },
            next);
    }
    return grid;
}

void AnalyticsTabs::attachInTurn(QWidget *chart)
{
    if (chart->metaObject()->indexOfMethod("attachChart()") < 0)
        return;
    const bool next = true;
    showInTurn(
        [view = QPointer<QWidget>(chart)] {
            if (view)
                QMetaObject::invokeMethod(view, "attachChart");
        },
        next);
}

void AnalyticsTabs::setCompact(bool compact)
{
    m_compact = compact;
    for (const QString &name : {u"summaryFigures"_s, u"inventoryFigures"_s})
        for (QWidget *grid : findChildren<QWidget *>(name))
            AnalyticsCards::flowFigures(grid, compact);
}

void AnalyticsTabs::takeTable(Slot &slot, QTableView *table, ReportWidgets::TableRows &rows, bool current)
{
    if (!current) {
        table->deleteLater();
        return;
    }
    rows.show();
    slot.layout->addWidget(table);
    table->show();
}

void AnalyticsTabs::waitIn(Slot &slot)
{
    // A card not made yet waits when it is made; one not loading has nothing to wait for.
    if (!slot.host || slot.key.isEmpty())
        return;
    // The card keeps the height it had while the new figures load, so the page under it does not
    // move up and back down again (each a layout and a repaint of the whole page).
    if (slot.host->isVisible())
        slot.host->setMinimumHeight(slot.host->height());
    ReportWidgets::clearLayout(slot.layout);
    slot.layout->addWidget(ReportWidgets::waiting(slot.host), 0, Qt::AlignTop);
}

template <class T, class Show>
void AnalyticsTabs::start(Slot &slot, const QString &prefix, QCoro::Task<T> task, Show show)
{
    slot.key = prefix + m_load.cacheKey;
    waitIn(slot);
    runCard<T>(this, &slot, slot.key, std::move(task), std::move(show), m_db);
}

QCoro::Task<QList<TopItemSalesRow>> AnalyticsTabs::topItems()
{
    if (!m_topItemsRead)
        m_topItemsRead.emplace(BillStorageQueries::topItemsByRevenue(*m_db, m_load.from, m_load.to, 15));
    return m_topItemsRead->get();
}

void AnalyticsTabs::reload(std::shared_ptr<AppDatabase> db, const AnalyticsLoad &load)
{
    m_db = std::move(db);
    m_load = load;
    m_topItemsRead.reset();
    if (m_chartRangeLabel)
        m_chartRangeLabel->setText(AnalyticsCards::rangeText(load.range));
    // A switch rather than a table of member pointers: GCC's bounds check misreads calls through
    // such a table and stops the sanitized build here.
    const auto startTab = [this](int tab) {
        switch (tab) {
        case 0:
            startOverview();
            break;
        case 1:
            startCategories();
            break;
        case 2:
            startTaxes();
            break;
        case 3:
            startInventory();
            break;
        default:
            startPayments();
            break;
        }
    };
    // The database runs jobs in arrival order: the tab in view gets its figures first.
    const int shown = std::clamp(currentIndex(), 0, 4);
    startTab(shown);
    for (int i = 0; i < 5; ++i)
        if (i != shown)
            startTab(i);
}

void AnalyticsTabs::startOverview()
{
    AppDatabase &db = *m_db;
    const AnalyticsLoad l = m_load;
    // The worker answers in arrival order: the cheap reads of this tab go first, the walk over the
    // range's lines for the items by revenue (the summary's top item) after them.
    QCoro::Task<RevenueAndCount> totals = BillStorageQueries::revenueAndCount(db, l.from, l.to);
    start(m_dailySales, u"daily-sales-"_s, BillStorageQueries::dateWiseRevenue(db, l.from, l.to),
          [this, l](const QList<QVariantMap> &rows) -> std::function<void(bool)> {
              // The chart is made in this turn, beside the waiting card, takes its chart in the next
              // and its place in the one after.
              const QList<QVariantMap> days = fillDailySalesForRange(rows, l.range.start, l.range.end);
              const bool any = std::any_of(days.begin(), days.end(), [](const QVariantMap &d) {
                  return salesRevenueAsDouble(d.value(u"totalRevenue"_s)) > 0;
              });
              QWidget *shown =
                  any ? ReportCharts::dailySalesLine(days, l.dark, l.currencySymbol, m_dailySales.host)
                      : ReportWidgets::centredText(u"No sales recorded for this date range"_s, m_dailySales.host);
              shown->hide();
              attachInTurn(shown);
              return [this, shown](bool current) {
                  if (!current) {
                      shown->deleteLater();
                      return;
                  }
                  m_dailySales.layout->addWidget(shown);
                  shown->show();
              };
          });

    start(m_bills, u"bills-"_s, BillStorageQueries::recentBillsInRange(db, l.from, l.to),
          [this, l](const QList<Bill> &bills) -> std::function<void(bool)> {
              if (bills.isEmpty())
                  return [this](bool current) {
                      if (current)
                          m_bills.layout->addWidget(
                              ReportWidgets::centredText(u"No transactions found"_s, m_bills.host));
                  };
              QTableView *t = ReportWidgets::table(
                  {u"Date & Time"_s, u"Transaction ID"_s, u"Customer"_s, u"Payment"_s, u"Total"_s, u"Status"_s},
                  m_bills.host, u"transactionsTable"_s);
              t->hide();
              const QColor accent = AppTheme::colors(l.dark).primary;
              auto tableRows = std::make_shared<ReportWidgets::TableRows>(t);
              const QString key = m_bills.key;
              inTurns(
                  bills.size(),
                  [bills, tableRows, l, accent](qsizetype from, qsizetype to) {
                      for (qsizetype i = from; i < to; ++i) {
                          const Bill &b = bills[i];
                          const bool cash = b.paymentMode.toLower() == u"cash"_s;
                          tableRows->append({ReportWidgets::english.toString(b.billDateTime, u"MMM d, h:mm AP"_s),
                                             u"#TX-"_s + QString::number(b.id), b.customerName.value_or(u"Walk-in"_s),
                                             (cash ? u"💵 "_s : u"💳 "_s) + b.paymentMode,
                                             formatCurrencyAmount(l.currencySymbol, b.totalAmount), u"Completed"_s},
                                            {1, 4}, {{1, accent}, {2, Qt::gray}, {5, ReportWidgets::okGreen}});
                      }
                  },
                  [this, key] { return m_bills.key == key; });
              return [this, t, tableRows](bool current) { takeTable(m_bills, t, *tableRows, current); };
          });

    start(m_summary, u"summary-"_s, AnalyticsCards::summaryStats(std::move(totals), topItems()),
          [this, l](const AnalyticsCards::Summary &s) -> std::function<void(bool)> {
              // The figure cards are made in the next turns on a grid beside the waiting card, laid
              // out there, and the grid takes the card's place whole: the page lays out once, and
              // what stands under the card does not move.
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
              QWidget *grid = figuresInTurns(m_summary, u"summaryFigures"_s, 24, figures, l.dark);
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

void AnalyticsTabs::startCategories()
{
    AppDatabase &db = *m_db;
    const AnalyticsLoad l = m_load;
    // One read feeds the table, the ring and the legend; each keeps its own key.
    m_catPie.key = u"cat-pie-"_s + l.cacheKey;
    m_catLegend.key = u"cat-legend-"_s + l.cacheKey;
    waitIn(m_catPie);
    if (m_catLegend.layout)
        ReportWidgets::clearLayout(m_catLegend.layout);
    start(m_catTable, u"cat-table-"_s, BillStorageQueries::categoryWiseSales(db, l.from, l.to),
          [this, l](const QList<QVariantMap> &rows) -> std::function<void(bool)> {
              // The ring and then the legend in turns of their own (a chart is costly to build), when
              // their keys are still this load's.
              showInTurn([this, l, rows] {
                  const QString key = u"cat-pie-"_s + l.cacheKey;
                  if (m_catPie.key != key)
                      return;
                  // The ring is made in this turn, beside the waiting card, takes its chart in the
                  // next and its place in the one after: a chart is costly to build and to lay out.
                  QWidget *ring = rows.isEmpty() ? ReportWidgets::centredText(u"No data available"_s, m_catPie.host)
                                                 : ReportCharts::categoryRing(rows, l.dark, m_catPie.host);
                  ring->hide();
                  attachInTurn(ring);
                  const bool next = true;
                  showInTurn(
                      [this, key, ring] {
                          if (m_catPie.key != key) {
                              ring->deleteLater();
                              return;
                          }
                          ReportWidgets::clearLayout(m_catPie.layout);
                          m_catPie.layout->addWidget(ring);
                          ring->show();
                          m_catPie.host->setMinimumHeight(0);
                          emit cardLoaded(m_catPie.key);
                      },
                      next);
              });
              auto legend = std::make_shared<LegendBuild>();
              legend->key = u"cat-legend-"_s + l.cacheKey;
              legend->rows = rows;
              showInTurn([this, legend] { buildLegend(legend); });
              // The table is made in this turn, its rows in the next ones, ahead of the ring and the
              // legend.
              if (rows.isEmpty())
                  return [this](bool current) {
                      if (current)
                          m_catTable.layout->addWidget(ReportWidgets::centredText(u"No data"_s, m_catTable.host));
                  };
              QTableView *t =
                  ReportWidgets::table({u"Category"_s, u"Revenue"_s}, m_catTable.host, u"categoryTableView"_s);
              t->hide();
              auto tableRows = std::make_shared<ReportWidgets::TableRows>(t);
              const QString key = m_catTable.key;
              inTurns(
                  rows.size(),
                  [rows, tableRows, l](qsizetype from, qsizetype to) {
                      for (qsizetype i = from; i < to; ++i)
                          tableRows->append({rows[i].value(u"categoryName"_s).toString(),
                                             formatCurrencyAmount(l.currencySymbol, salesRevenueAsDouble(rows[i].value(
                                                                                        u"totalRevenue"_s)))},
                                            {0, 1});
                  },
                  [this, key] { return m_catTable.key == key; });
              return [this, t, tableRows](bool current) { takeTable(m_catTable, t, *tableRows, current); };
          });
}

void AnalyticsTabs::buildLegend(std::shared_ptr<LegendBuild> legend)
{
    if (m_catLegend.key != legend->key) {
        if (legend->strip)
            legend->strip->deleteLater();
        return;
    }
    // A long legend is many labels: a few of them per turn, apart from the card, which takes the
    // strip whole with the last.
    constexpr qsizetype perTurn = 10;
    if (!legend->strip) {
        legend->strip = AnalyticsCards::categoryLegendStrip(m_catLegend.host);
        legend->strip->hide();
    }
    AnalyticsCards::addLegendEntries(legend->strip, legend->rows, legend->done, legend->done + perTurn);
    legend->done += perTurn;
    if (legend->done < legend->rows.size()) {
        const bool next = true;
        showInTurn([this, legend] { buildLegend(legend); }, next);
        return;
    }
    AnalyticsCards::finishLegend(legend->strip);
    ReportWidgets::clearLayout(m_catLegend.layout);
    m_catLegend.layout->addWidget(legend->strip);
    legend->strip->show();
    emit cardLoaded(m_catLegend.key);
}

void AnalyticsTabs::startTaxes()
{
    const AnalyticsLoad l = m_load;
    start(m_hsn, u"hsn-"_s, BillStorageQueries::hsnSummaryInRange(*m_db, l.from, l.to),
          [this, l](const QList<HsnSummaryRow> &rows) -> std::function<void(bool)> {
              if (rows.isEmpty())
                  return [this](bool current) {
                      if (current)
                          m_hsn.layout->addWidget(
                              ReportWidgets::centredText(u"No tax data found for selected dates"_s, m_hsn.host));
                  };
              QTableView *t = ReportWidgets::table({u"HSN/SAC Code"_s, u"GST %"_s, u"Total Qty"_s, u"Taxable Value"_s,
                                                    u"Tax Amount"_s, u"Total Value"_s},
                                                   m_hsn.host, u"hsnTable"_s);
              t->hide();
              const QColor accent = AppTheme::colors(l.dark).primary;
              auto tableRows = std::make_shared<ReportWidgets::TableRows>(t);
              const QString key = m_hsn.key;
              inTurns(
                  rows.size(),
                  [rows, tableRows, l, accent](qsizetype from, qsizetype to) {
                      for (qsizetype i = from; i < to; ++i) {
                          const HsnSummaryRow &r = rows[i];
                          tableRows->append({r.hsnCode, QString::number(r.taxPercent, 'f', 1) + u'%',
                                             QString::number(r.totalQuantity),
                                             formatCurrencyAmount(l.currencySymbol, r.totalTaxableValue),
                                             formatCurrencyAmount(l.currencySymbol, r.totalTaxAmount),
                                             formatCurrencyAmount(l.currencySymbol, r.finalTotal)},
                                            {0, 4, 5}, {{4, accent}});
                      }
                  },
                  [this, key] { return m_hsn.key == key; });
              return [this, t, tableRows](bool current) { takeTable(m_hsn, t, *tableRows, current); };
          });
}

void AnalyticsTabs::startInventory()
{
    const AnalyticsLoad l = m_load;
    start(m_inventory, u"inventory-"_s, AnalyticsCards::inventoryStats(*m_db),
          [this, l](const AnalyticsCards::InventorySummary &s) -> std::function<void(bool)> {
              // The critical-stock card with its table is made in this turn, beside the waiting card
              // (a table made elsewhere and moved into the card would be styled again), the rows and
              // the figure cards in the next turns, and the card takes them all in the last.
              QList<Item> low;
              for (const Item &i : s.items)
                  if (isCriticalStock(i))
                      low.append(i);
              auto *critical = new ReportCard(u"Critical Stock Items"_s, m_inventory.host);
              critical->setObjectName(u"criticalStockCard"_s);
              critical->hide();
              QTableView *t = nullptr;
              std::shared_ptr<ReportWidgets::TableRows> tableRows;
              if (low.isEmpty()) {
                  critical->body()->addWidget(
                      ReportWidgets::centredText(u"All items are sufficiently stocked!"_s, critical));
              } else {
                  t = ReportWidgets::table({u"Item Name"_s, u"Current Stock"_s, u"Price"_s, u"Status"_s}, critical,
                                           u"criticalStockTable"_s);
                  critical->body()->addWidget(t);
                  tableRows = std::make_shared<ReportWidgets::TableRows>(t);
                  const QString key = m_inventory.key;
                  inTurns(
                      low.size(),
                      [low, tableRows, l](qsizetype from, qsizetype to) {
                          for (qsizetype k = from; k < to; ++k) {
                              const Item &i = low[k];
                              const bool out = isOutOfStock(i);
                              tableRows->append({i.name, formatAvailableStock(i),
                                                 formatCurrencyAmount(l.currencySymbol, i.price),
                                                 out ? u"Out of Stock"_s : u"Low Stock"_s},
                                                {0, 1},
                                                {{1, stockStatusColor(i, l.dark)},
                                                 {3, out ? ReportWidgets::errorRed : ReportWidgets::warnOrange}});
                          }
                      },
                      [this, key] { return m_inventory.key == key; });
              }
              const InventoryTotals totals = s.totals;
              const AppColors c = AppTheme::colors(l.dark);
              const QList<AnalyticsCards::Figure> figures{
                  {u"Total Items"_s, u"inventory"_s, QString::number(totals.totalItems), u"invTotalItems"_s, false,
                   c.primary},
                  {u"Low Stock"_s, u"error_outline"_s, QString::number(totals.lowStockCount), u"invLowStock"_s, false,
                   ReportWidgets::warnOrange},
                  {u"Out of Stock"_s, u"close"_s, QString::number(totals.outOfStockCount), u"invOutOfStock"_s, false,
                   ReportWidgets::errorRed},
                  {u"Total Valuation"_s, u"payments"_s, formatCurrencyAmount(l.currencySymbol, totals.totalValuation),
                   u"invValuation"_s, false, ReportWidgets::okGreen}};
              QWidget *grid = figuresInTurns(m_inventory, u"inventoryFigures"_s, 16, figures, l.dark);
              return [this, grid, critical, tableRows](bool current) {
                  if (!current) {
                      grid->deleteLater();
                      critical->deleteLater();
                      return;
                  }
                  m_inventory.layout->addWidget(grid);
                  grid->show();
                  m_inventory.layout->addSpacing(24);
                  if (tableRows)
                      tableRows->show();
                  m_inventory.layout->addWidget(critical);
                  critical->show();
              };
          });
}

void AnalyticsTabs::startPayments()
{
    const AnalyticsLoad l = m_load;
    start(m_payments, u"payments-"_s, BillStorageQueries::tenderBreakdown(*m_db, l.from, l.to),
          [this, l](const QList<TenderEntry> &entries) {
              if (entries.isEmpty()) {
                  m_payments.layout->addWidget(
                      ReportWidgets::centredText(u"No payments in selected period"_s, m_payments.host));
                  return;
              }
              m_payments.layout->addLayout(AnalyticsCards::paymentShares(entries, l.currencySymbol, m_payments.host));
          });

    start(m_topItems, u"top-items-"_s, topItems(), [this, l](const QList<TopItemSalesRow> &rows) {
        if (rows.isEmpty()) {
            m_topItems.layout->addWidget(
                ReportWidgets::centredText(u"No item sales in selected period"_s, m_topItems.host));
            return;
        }
        QTableView *t =
            ReportWidgets::table({u"#"_s, u"Item"_s, u"Qty sold"_s, u"Revenue"_s}, m_topItems.host, u"topItemsTable"_s);
        int position = 0;
        ReportWidgets::TableRows tableRows(t);
        for (const TopItemSalesRow &r : rows)
            tableRows.append({QString::number(++position), r.itemName, QString::number(r.totalQuantity),
                              formatCurrencyAmount(l.currencySymbol, r.revenue)},
                             {1, 3});
        tableRows.show();
        m_topItems.layout->addWidget(t);
    });
}
