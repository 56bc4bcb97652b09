#pragma once

#include <QDateTime>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTabWidget>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "features/reports/domain/reportdates.h"
#include "features/reports/presentation/analyticscards.h"
#include "features/reports/presentation/reportwidgets.h"
#include "features/reports/presentation/sharedread.h"

class AppDatabase;

// What one load of the analytics cards works on.
struct AnalyticsLoad
{
    QString cacheKey;      // counter and stored range; each card prefixes it
    ReportDateRange range; // as stored
    QDateTime from;        // the query range
    QDateTime to;
    QString currencySymbol;
    bool dark = false;
};

// The five tabs of figures for the selected range. Every card loads under its own key (its
// prefix + the cache key) and shows only the result of its latest load: a result that arrives
// after a newer load started is dropped. Each card waits and fails on its own.
class AnalyticsTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit AnalyticsTabs(QWidget *parent = nullptr);
    ~AnalyticsTabs() override;

    // Starts every card's load, the shown tab's cards first.
    void reload(std::shared_ptr<AppDatabase> db, const AnalyticsLoad &load);
    // The figure cards in two columns (compact) or four, those shown and those to come.
    void setCompact(bool compact);

    // One card's place on a tab; public for the loader.
    using Slot = AnalyticsCardSlot;
    // Runs a landed card's building in an event-loop turn of its own, each step in a later turn
    // than the one before: after the steps queued before it, or with `next` ahead of them (steps
    // asked for with `next` in one turn run in the order they were asked for).
    void showInTurn(std::function<void()> step, bool next = false);

signals:
    // A card showed the result (or the failure) of the load under this key.
    void cardLoaded(const QString &key);

private:
    void runStep();
    // A card made onto a tab's page in a turn of its own, waiting in its slots whose load has started.
    void placeInTurn(int tab, QList<Slot *> cardSlots, std::function<QWidget *(QWidget *)> make);
    // A card's rows gathered a part a turn: the first part now, each later one in a turn of its
    // own ahead of other steps, while the card's load is still current.
    void inTurns(qsizetype count, std::function<void(qsizetype, qsizetype)> part, std::function<bool()> current);
    // A chart made in this turn takes its chart in a turn of its own, ahead of other steps (a
    // widget that is no chart view is left as it is).
    void attachInTurn(QWidget *chart);
    // A slot's figure cards, made two a turn onto a grid of their own beside the waiting card.
    QWidget *figuresInTurns(Slot &slot, const QString &name, int wideSpacing,
                            const QList<AnalyticsCards::Figure> &figures, bool dark);
    // A table whose rows were gathered in an earlier turn goes into its card, or away when the
    // card's load is no longer current.
    void takeTable(Slot &slot, class QTableView *table, ReportWidgets::TableRows &rows, bool current);
    // A card's waiting state in its old height.
    void waitIn(Slot &slot);
    // A category legend on its way in, built over several turns.
    struct LegendBuild
    {
        QString key;
        QList<QVariantMap> rows;
        qsizetype done = 0;
        QPointer<class QScrollArea> strip;
    };
    void buildLegend(std::shared_ptr<LegendBuild> legend);
    void startOverview();
    void startCategories();
    void startTaxes();
    void startInventory();
    void startPayments();
    template <class T, class Show> void start(Slot &slot, const QString &prefix, QCoro::Task<T> task, Show show);
    // The range's items by revenue, for the summary's top item and the top-items card: read once
    // per load, by the first card that asks.
    QCoro::Task<QList<TopItemSalesRow>> topItems();

    std::shared_ptr<AppDatabase> m_db;
    AnalyticsLoad m_load;
    std::optional<SharedRead<QList<TopItemSalesRow>>> m_topItemsRead;
    Slot m_summary, m_dailySales, m_bills, m_catTable, m_catPie, m_catLegend, m_hsn, m_inventory, m_payments,
        m_topItems;
    class QLabel *m_chartRangeLabel = nullptr;
    bool m_compact = false;
    QQueue<std::function<void()>> m_steps;
    // Where the next step asked for ahead of the others goes.
    qsizetype m_stepsAhead = 0;
    QTimer m_stepTimer;
};
