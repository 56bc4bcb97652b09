#include "features/reports/presentation/analyticsloader.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/look/messagecolors.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/reportcharts.h"

using namespace Qt::Literals::StringLiterals;

AnalyticsLoader::AnalyticsLoader(QTabWidget *tabs) : QObject(tabs), m_tabs(tabs)
{
}

void AnalyticsLoader::setLoad(std::shared_ptr<ReportsRepository> reports, const AnalyticsLoad &load)
{
    m_reports = std::move(reports);
    m_load = load;
    m_topItemsRead.reset();
}

void AnalyticsLoader::showInTurn(Slot &slot, std::function<void()> step, bool next)
{
    showInTurn(
        [slot = QPointer<Slot>(&slot), step = std::move(step)] {
            if (slot)
                step();
        },
        next);
}

void AnalyticsLoader::placeInTurn(int tab, QList<QPointer<Slot>> cardSlots, std::function<QWidget *(QWidget *)> make)
{
    showInTurn([this, tab, cardSlots, make] {
        // `make` is the tab's, which holds the slots.
        for (const QPointer<Slot> &slot : cardSlots)
            if (!slot)
                return;
        QVBoxLayout *column = AnalyticsCards::tabColumn(m_tabs, tab);
        QWidget *card = make(column->parentWidget());
        for (const QPointer<Slot> &slot : cardSlots)
            waitIn(*slot);
        // Styled in this turn with what it holds, in view or not, and placed above the closing stretch.
        card->ensurePolished();
        column->insertWidget(column->count() - 1, card);
        card->show();
    });
}

void AnalyticsLoader::rowsInTurns(qsizetype count, std::function<void(qsizetype, qsizetype)> part,
                                  std::function<bool()> current)
{
    // About a millisecond of rows a turn, each part in a turn after the one that made the table.
    constexpr qsizetype perTurn = 40;
    m_turns.inParts(count, perTurn, std::move(part), std::move(current));
}

std::function<void(bool)> AnalyticsLoader::tableInTurns(Slot &slot, const QStringList &headers, const QString &name,
                                                        qsizetype count,
                                                        std::function<void(ReportWidgets::TableRows &, qsizetype)> row)
{
    QTableView *table = ReportWidgets::table(headers, slot.host, name);
    table->hide();
    auto rows = std::make_shared<ReportWidgets::TableRows>(table);
    const QPointer<Slot> s = &slot;
    const QString key = slot.key;
    rowsInTurns(
        count,
        [rows, row = std::move(row)](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                row(*rows, i);
        },
        [s, key] { return s && s->key == key; });
    return [this, s, table = QPointer<QTableView>(table), rows](bool current) {
        if (s && table)
            takeTable(*s, table, *rows, current);
    };
}

QWidget *AnalyticsLoader::figuresInTurns(Slot &slot, const QString &name, int wideSpacing,
                                         const QList<AnalyticsCards::Figure> &figures, bool dark)
{
    AnalyticsCards::FigureGrid *grid = AnalyticsCards::figureGrid(m_compact, wideSpacing, slot.host);
    grid->setObjectName(name);
    grid->hide();
    // Each card is made and styled in a turn after this one, two a turn (a card with its icon and
    // style is a large part of a turn), ahead of other steps.
    constexpr qsizetype perTurn = 2;
    const QPointer<Slot> s = &slot;
    const QString key = slot.key;
    const QPointer<AnalyticsCards::FigureGrid> target = grid;
    m_turns.inParts(
        figures.size(), perTurn,
        [target, figures, dark](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                QWidget *figure = AnalyticsCards::kpiCard(figures[i], dark);
                AnalyticsCards::addFigure(target, figure);
                figure->ensurePolished();
            }
        },
        [s, key, target] { return target && s && s->key == key; });
    return grid;
}

void AnalyticsLoader::warmChartsInTurns()
{
    showInTurn([self = QPointer<AnalyticsLoader>(this)] {
        if (!self)
            return;
        switch (ReportCharts::warmUpStep()) {
        case ReportCharts::WarmUp::waiting:
            // Looked at again a little later, not in a loop of empty turns while the library opens.
            QTimer::singleShot(20, self.data(), [self] { self->warmChartsInTurns(); });
            break;
        case ReportCharts::WarmUp::more:
            self->warmChartsInTurns();
            break;
        case ReportCharts::WarmUp::done:
            break;
        }
    });
}

void AnalyticsLoader::attachInTurn(QWidget *chart)
{
    if (!ReportCharts::takesChartLater(chart))
        return;
    const bool next = true;
    showInTurn(
        [self = QPointer<AnalyticsLoader>(this), view = QPointer<QWidget>(chart)] {
            if (!self || !view)
                return;
            // The first chart of the process would pay the library's one-time costs in the turn
            // that lays it out, several times its own: when its figures land before the sample
            // charts have paid them, this turn does the next sample step instead and the chart
            // tries again in the next.
            if (ReportCharts::warmUpStep() == ReportCharts::WarmUp::more) {
                self->attachInTurn(view);
                return;
            }
            ReportCharts::attachChart(view);
        },
        next);
}

void AnalyticsLoader::takeTable(Slot &slot, QTableView *table, ReportWidgets::TableRows &rows, bool current)
{
    if (!current) {
        table->deleteLater();
        return;
    }
    rows.show();
    slot.layout->addWidget(table);
    table->show();
}

void AnalyticsLoader::waitIn(Slot &slot)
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

void AnalyticsLoader::showFailure(Slot &slot, const QString &error)
{
    ReportWidgets::clearLayout(slot.layout);
    slot.layout->addWidget(ReportWidgets::centredText(u"Error: "_s + error, slot.host, MessageColors::errorText));
    finish(slot, slot.key);
    if (slot.alsoFailed)
        slot.alsoFailed(error);
}

void AnalyticsLoader::finish(Slot &slot, const QString &key)
{
    // The card may take its new height now that its figures are in.
    slot.host->setMinimumHeight(0);
    emit cardLoaded(key);
}

QCoro::Task<QList<TopItemSalesRow>> AnalyticsLoader::topItems()
{
    if (!m_topItemsRead)
        m_topItemsRead.emplace(m_reports->topItemsByRevenue(m_load.from, m_load.to, 15));
    return m_topItemsRead->get();
}
