#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/logging/applog.h"
#include "core/widgets/turnqueue.h"
#include "features/reports/domain/reportdates.h"
#include "features/reports/presentation/analyticscards.h"
#include "features/reports/presentation/reportwidgets.h"
#include "features/reports/presentation/sharedread.h"

class ReportsRepository;
class QTabWidget;
class QTableView;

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

// The loads of the analytics tabs' cards and the event-loop turns their building takes. Every card
// loads under its own key (its prefix + the cache key) and shows only the result of its latest
// load: a result that arrives after a newer load started is dropped. Each card waits and fails on
// its own; a landed card is built in turns of its own, one step a turn.
class AnalyticsLoader : public QObject
{
    Q_OBJECT
public:
    using Slot = AnalyticsCardSlot;

    explicit AnalyticsLoader(QTabWidget *tabs);

    // The load the cards start next, read through this repository.
    void setLoad(std::shared_ptr<ReportsRepository> reports, const AnalyticsLoad &load);
    const AnalyticsLoad &load() const { return m_load; }
    ReportsRepository &reports() const { return *m_reports; }
    // The figure cards in two columns (compact) or four.
    bool compact() const { return m_compact; }
    void setCompact(bool compact) { m_compact = compact; }

    // Runs a step in an event-loop turn of its own, after the steps queued before it, or with
    // `next` ahead of them.
    void showInTurn(std::function<void()> step, bool next = false) { m_turns.add(std::move(step), next); }
    // The same for a step of a card's: it runs only while the card's slot (and the tab that holds
    // it) is still there.
    void showInTurn(Slot &slot, std::function<void()> step, bool next = false);
    // A card made onto a tab's page in a turn of its own, waiting in its slots whose load has started;
    // nothing is made once a slot is gone.
    void placeInTurn(int tab, QList<QPointer<Slot>> cardSlots, std::function<QWidget *(QWidget *)> make);
    // A card's rows gathered a part a turn, each part in a turn of its own ahead of other steps,
    // while the card's load is still current.
    void rowsInTurns(qsizetype count, std::function<void(qsizetype, qsizetype)> part, std::function<bool()> current);
    // A table made in this turn, hidden, whose rows `row` gathers in the next turns while the slot's
    // load is current; the answer puts it into its card (or away, when no longer current).
    std::function<void(bool)> tableInTurns(Slot &slot, const QStringList &headers, const QString &name, qsizetype count,
                                           std::function<void(ReportWidgets::TableRows &, qsizetype)> row);
    // Readies the chart library's once-per-process costs on sample charts, a step a turn after the
    // steps queued before, while the cards wait for their figures.
    void warmChartsInTurns();
    // A chart made in this turn takes its chart in a turn of its own, ahead of other steps, once
    // the sample charts have paid the library's one-time costs (a widget that is no chart view is
    // left as it is).
    void attachInTurn(QWidget *chart);
    // A slot's figure cards, made two a turn onto a grid of their own beside the waiting card.
    QWidget *figuresInTurns(Slot &slot, const QString &name, int wideSpacing,
                            const QList<AnalyticsCards::Figure> &figures, bool dark);
    // A table whose rows were gathered in an earlier turn goes into its card, or away when the
    // card's load is no longer current.
    void takeTable(Slot &slot, QTableView *table, ReportWidgets::TableRows &rows, bool current);
    // A card's waiting state in its old height.
    void waitIn(Slot &slot);
    // Starts a card's load under the slot's new key. `show` builds the card from the result in a
    // turn of its own; one that answers a function finishes the card with it in the next turn.
    template <class T, class Show> void start(Slot &slot, const QString &prefix, QCoro::Task<T> task, Show show);
    // The range's items by revenue, for the summary's top item and the top-items card: read once
    // per load, by the first card that asks.
    QCoro::Task<QList<TopItemSalesRow>> topItems();

signals:
    // A card showed the result (or the failure) of the load under this key.
    void cardLoaded(const QString &key);

private:
    template <class T, class Show>
    static QCoro::Task<> runCard(QPointer<AnalyticsLoader> self, QPointer<Slot> slot, QString key, QCoro::Task<T> task,
                                 Show show, std::shared_ptr<ReportsRepository> keepReports);
    void showFailure(Slot &slot, const QString &error);
    void finish(Slot &slot, const QString &key);

    QTabWidget *m_tabs;
    TurnQueue m_turns{this};
    std::shared_ptr<ReportsRepository> m_reports;
    AnalyticsLoad m_load;
    std::optional<SharedRead<QList<TopItemSalesRow>>> m_topItemsRead;
    bool m_compact = false;
};

template <class T, class Show>
void AnalyticsLoader::start(Slot &slot, const QString &prefix, QCoro::Task<T> task, Show show)
{
    slot.key = prefix + m_load.cacheKey;
    waitIn(slot);
    runCard<T>(this, &slot, slot.key, std::move(task), std::move(show), m_reports);
}

template <class T, class Show>
QCoro::Task<> AnalyticsLoader::runCard(QPointer<AnalyticsLoader> self, QPointer<Slot> slot, QString key,
                                       QCoro::Task<T> task, Show show, std::shared_ptr<ReportsRepository> keepReports)
{
    auto value = std::make_shared<std::optional<T>>();
    QString error;
    try {
        T result = co_await std::move(task);
        value->emplace(std::move(result));
    } catch (...) {
        error = AppLog::describe(std::current_exception());
    }
    keepReports.reset();
    // A newer load owns the card now (or the screen is gone): this result is stale.
    if (!self || !slot || slot->key != key)
        co_return;
    self->showInTurn([self, slot, key, value, error, show] {
        // A card whose placement was dropped (its page is going) has nothing to show the answer in.
        if (!slot || slot->key != key || !slot->layout)
            return;
        if (!*value) {
            self->showFailure(*slot, error);
            return;
        }
        if constexpr (std::is_void_v<std::invoke_result_t<Show &, T &>>) {
            ReportWidgets::clearLayout(slot->layout);
            show(**value);
            self->finish(*slot, key);
        } else {
            // A card built in two turns: its rows first, beside the waiting card, then the card
            // takes them in the next turn, ahead of cards that landed meanwhile (or drops them
            // when a newer load owns it by then).
            const std::function<void(bool)> rest = show(**value);
            const bool next = true;
            self->showInTurn(
                [self, slot, key, rest] {
                    if (!slot)
                        return;
                    if (slot->key != key) {
                        rest(false);
                        return;
                    }
                    ReportWidgets::clearLayout(slot->layout);
                    rest(true);
                    self->finish(*slot, key);
                },
                next);
        }
    });
}
