/*
 * Builds the reports page in stages after its first showing and switches between the analytics
 * tabs, the bill history and the retail view in one stacked widget. Every header action changes
 * state (range, reload counter, shown view or history page) and then calls rebuild, which
 * refreshes the header, makes the wanted view if needed and starts its load. Until the views
 * exist, rebuild does nothing, so early theme, currency or database signals are harmless. Each
 * history load carries a key built from page and counter, and a result whose key is no longer
 * current is dropped.
 */
#include "features/reports/presentation/reportsscreen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/responsivelayout.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/presentation/analyticstabs.h"
#include "features/reports/presentation/reportcharts.h"
#include "features/reports/presentation/reportdaterangedialog.h"
#include "features/reports/presentation/reportexportmenu.h"
#include "features/reports/presentation/reportsheader.h"
#include "features/reports/presentation/reportwidgets.h"
#include "features/reports/presentation/retailview.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Bills per history page. It sets the query offset, the page count and whether the pagination row
// is shown at all.
constexpr int kPageSize = 100;

// One history load: the bills of the shown page and the count of all bills, which gives the page
// count and the subtitle.
struct HistoryPage
{
    QList<Bill> bills;
    qint64 total = 0;
};

} // namespace

// Only an empty, hidden content widget is made here. The range starts as the default range for the
// current time.
ReportsScreen::ReportsScreen(ReportsDeps deps, QWidget *parent)
    : QWidget(parent), m_deps(std::move(deps)), m_dateRange(ReportDates::defaultRange(QDateTime::currentDateTime()))
{
    setObjectName(u"reportsScreen"_s);
    // No font warm-up or chart library opening from here: the start-up follow-ups begin both long
    // before (a pool thread would hold the font database as the header is laid out).
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The header and the views are made in a turn after the screen first shows, in its place (see
    // showEvent): none is made in the click's turn, or styled away from the window and again in it.
    m_content = new QWidget(this);
    m_content->setObjectName(u"reportsContent"_s);
    // The hidden content keeps its size in the outer layout, so its space is held before the
    // header and views exist.
    ReportWidgets::keepPlaceWhileHidden(m_content);
    m_content->hide();
    outer->addWidget(m_content);
    // Both notifiers reach rebuild, which returns at once until buildViews has made the tabs.
    connect(m_deps.themeMode.get(), &Notifier::changed, this, &ReportsScreen::rebuild);
    connect(m_deps.currency.get(), &Notifier::changed, this, &ReportsScreen::rebuild);
    // A replaced database (a restore) rebuilds every card over the new one.
    m_deps.reports.onDropped(this, [this] { rebuild(); });
}

// Second making turn. It relies on buildHeader having already given m_content its vertical layout,
// which is cast here. Only the analytics tabs are made now.
void ReportsScreen::buildViews()
{
    auto *root = static_cast<QVBoxLayout *>(m_content->layout());
    m_views = new QStackedWidget(m_content);
    m_views->setObjectName(u"reportsViews"_s);
    ReportWidgets::keepPlaceWhileHidden(m_views);
    m_views->hide();
    m_tabs = new AnalyticsTabs(m_views);
    connect(m_tabs, &AnalyticsTabs::cardLoaded, this, &ReportsScreen::cardLoaded);
    m_views->addWidget(m_tabs);
    // The history and retail views are made when first shown.
    root->addWidget(m_views, 1);
    // m_tabs now exists, so the compact flag can take effect. rebuild then loads whatever view and
    // range were asked for meanwhile.
    followWindowWidth();
    rebuild();
}

// buildHistory sets m_history itself, so its return value only feeds addWidget. The retail view
// gets a callback that pushes a path on the router found from this screen, if there is one.
QWidget *ReportsScreen::viewOf(HeaderView view)
{
    if (view == HeaderView::history && !m_history)
        m_views->addWidget(buildHistory());
    if (view == HeaderView::retail && !m_retail) {
        m_retail = buildRetailView(m_views, [this](const QString &path) {
            if (AppRouter *router = AppRouter::of(this))
                router->push(path);
        });
        m_views->addWidget(m_retail);
    }
    return view == HeaderView::history ? m_history : view == HeaderView::retail ? m_retail : m_tabs;
}

QWidget *ReportsScreen::buildHistory()
{
    m_history = new QWidget(m_views);
    m_history->setObjectName(u"historyView"_s);
    auto *h = new QVBoxLayout(m_history);
    h->setContentsMargins(24, 20, 24, 20);
    auto *heading = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    m_historyTitle = new QLabel(u"Bill history"_s, m_history);
    m_historyTitle->setFont(AppTheme::font(TextStyle::titleLarge));
    m_historySubtitle = new QLabel(m_history);
    m_historySubtitle->setObjectName(u"historySubtitle"_s);
    titles->addWidget(m_historyTitle);
    titles->addWidget(m_historySubtitle);
    heading->addLayout(titles, 1);
    m_historyPageText = new QLabel(m_history);
    m_historyPageText->setObjectName(u"historyPageText"_s);
    heading->addWidget(m_historyPageText, 0, Qt::AlignBottom);
    h->addLayout(heading);
    h->addSpacing(12);
    m_historyStatus = new QLabel(m_history);
    m_historyStatus->setObjectName(u"historyStatus"_s);
    m_historyStatus->setAlignment(Qt::AlignCenter);
    m_historyStatus->setWordWrap(true);
    h->addWidget(m_historyStatus, 1);
    m_historyEmpty = ReportWidgets::centredText(u"No bills found"_s, m_history);
    m_historyEmpty->setObjectName(u"historyEmpty"_s);
    h->addWidget(m_historyEmpty, 1);
    m_historyTable =
        ReportWidgets::table({u"Date & Time"_s, u"Bill #"_s, u"Customer"_s, u"Payment"_s, u"Total"_s, u"Status"_s},
                             m_history, u"historyTable"_s, false);
    h->addWidget(m_historyTable, 1);
    m_pagination = new QWidget(m_history);
    m_pagination->setObjectName(u"historyPagination"_s);
    auto *p = new QHBoxLayout(m_pagination);
    p->addStretch(1);
    m_first = ReportWidgets::pageButton(QStyle::SP_MediaSkipBackward, u"First page"_s, u"historyFirst"_s, m_pagination);
    m_previous = ReportWidgets::pageButton(QStyle::SP_ArrowLeft, u"Previous page"_s, u"historyPrevious"_s, m_pagination);
    m_paginationText = new QLabel(m_pagination);
    m_paginationText->setObjectName(u"historyPaginationText"_s);
    m_next = ReportWidgets::pageButton(QStyle::SP_ArrowRight, u"Next page"_s, u"historyNext"_s, m_pagination);
    m_last = ReportWidgets::pageButton(QStyle::SP_MediaSkipForward, u"Last page"_s, u"historyLast"_s, m_pagination);
    for (QWidget *w :
         {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_paginationText),
          static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last)})
        p->addWidget(w);
    p->addStretch(1);
    connect(m_first, &QToolButton::clicked, this, [this] { goToPage(0); });
    // Previous and Next may ask for a page out of range; goToPage clamps it.
    connect(m_previous, &QToolButton::clicked, this, [this] { goToPage(m_historyPage - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_historyPage + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { goToPage(m_pageCount - 1); });
    h->addWidget(m_pagination);
    return m_history;
}

ReportsScreen::~ReportsScreen() = default;

// Bumping the counter gives a new key even when the range stays the same.
QString ReportsScreen::reportCacheKey() const
{
    return ReportDates::reportCacheKey(m_reloadCounter, m_dateRange);
}

// First making turn. It must run before buildViews, which uses the layout made here. The History
// and Retail buttons toggle: clicking the view already shown returns to analytics.
void ReportsScreen::buildHeader()
{
    auto *root = new QVBoxLayout(m_content);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_header = new ReportsHeader(m_content);
    connect(m_header, &ReportsHeader::presetChosen, this, &ReportsScreen::setDatePreset);
    connect(m_header, &ReportsHeader::pickRange, this, [this] { pickDateRange(); });
    connect(m_header, &ReportsHeader::refresh, this, &ReportsScreen::reloadReports);
    connect(m_header, &ReportsHeader::historyClicked, this,
            [this] { showView(m_headerView == HeaderView::history ? HeaderView::analytics : HeaderView::history); });
    connect(m_header, &ReportsHeader::retailClicked, this,
            [this] { showView(m_headerView == HeaderView::retail ? HeaderView::analytics : HeaderView::retail); });
    // The export menu reads the range through a callback, so it gets the range in force when it
    // exports.
    m_exportMenu = new ReportExportMenu(
        m_deps, this, [this] { return dateRange(); }, m_header);
    m_header->addExportButton(m_exportMenu->button());
    root->addWidget(m_header);
}

void ReportsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing comes in turns after this one: the header made, then the views, then, ahead
    // of the cards in their queue, laid out, the header shown (its keys work from here on) and, once
    // it is painted, the views under it. No turn makes, lays out or paints the whole screen.
    if (!m_revealQueued) {
        m_revealQueued = true;
        m_making.add([this] { buildHeader(); });
        m_making.add([this] {
            buildViews();
            // Layout is activated in its own turn and showing comes in a later one, so no single
            // turn both lays out and paints.
            m_tabs->showInTurn([this] { m_content->layout()->activate(); });
            m_tabs->showInTurn([this] {
                m_content->show();
                // A window not on screen paints nothing to wait for.
                const QWindow *shownIn = window()->windowHandle();
                // On an exposed window, the views wait for the header's first paint, caught in
                // eventFilter. Otherwise no paint would ever come, so they show at once.
                if (shownIn && shownIn->isExposed())
                    m_header->installEventFilter(this);
                else
                    m_views->show();
            });
        });
    }
    // The resize filter moves with the screen's window, so only the current window's width is
    // followed.
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    followWindowWidth();
}

// Window resizes update the compact layout. The header filter is removed on its first paint, so
// the views are queued to show only once.
bool ReportsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        followWindowWidth();
    if (watched == m_header && event->type() == QEvent::Paint) {
        // The views come in a turn after the header's first paint.
        m_header->removeEventFilter(this);
        m_tabs->showInTurn([this] { m_views->show(); });
    }
    return QWidget::eventFilter(watched, event);
}

void ReportsScreen::followWindowWidth()
{
    // Acts only when the compact state changes, and switches tabs and header together so they
    // never disagree.
    const bool compact = ResponsiveLayout::isCompact(this);
    if (!m_tabs || compact == m_compact)
        return;
    m_compact = compact;
    m_tabs->setCompact(compact);
    m_header->setCompact(compact);
}

// The analytics view has no button of its own, so it maps to View::none.
void ReportsScreen::updateHeader()
{
    m_header->setRange(m_dateRange);
    m_header->setShownView(m_headerView == HeaderView::history  ? ReportsHeader::View::history
                           : m_headerView == HeaderView::retail ? ReportsHeader::View::retail
                                                                : ReportsHeader::View::none);
}

// Refresh returns the history to its first page. The new counter gives new cache and history keys.
void ReportsScreen::reloadReports()
{
    ++m_reloadCounter;
    m_historyPage = 0;
    rebuild();
}

void ReportsScreen::setDatePreset(int days, bool thisMonth)
{
    // Presets are computed from the current time at each choice. The history page is kept, and
    // loadHistory clamps it if too high.
    m_dateRange = ReportDates::presetRange(QDateTime::currentDateTime(), days, thisMonth);
    ++m_reloadCounter;
    rebuild();
}

void ReportsScreen::setPickedRange(QDate start, QDate end)
{
    m_dateRange = ReportDates::pickedRange(start, end);
    ++m_reloadCounter;
    rebuild();
}

// The retail view has no load step; rebuild only switches to it.
void ReportsScreen::showView(HeaderView view)
{
    m_headerView = view;
    rebuild();
}

// For example, with 3 pages a request for 5 becomes 2 and one for -1 becomes 0. The max keeps the
// upper bound at 0 if the count were ever below 1.
void ReportsScreen::goToPage(int page)
{
    m_historyPage = std::clamp(page, 0, std::max(m_pageCount - 1, 0));
    rebuild();
}

void ReportsScreen::rebuild()
{
    if (!m_tabs) // made later, with what is asked for by then
        return;
    updateHeader();
    m_views->setCurrentWidget(viewOf(m_headerView));
    // Retail gets no branch: switching to it only shows it.
    if (m_headerView == HeaderView::analytics)
        reloadAnalytics();
    else if (m_headerView == HeaderView::history)
        loadHistory();
}

void ReportsScreen::reloadAnalytics()
{
    AnalyticsLoad load;
    load.cacheKey = reportCacheKey();
    load.range = m_dateRange;
    // queryRange turns the chosen range into the from and to bounds the queries use.
    std::tie(load.from, load.to) = ReportDates::queryRange(m_dateRange);
    load.currencySymbol = m_deps.currency->state();
    load.dark = m_deps.themeMode->state();
    m_tabs->reload(m_deps.reports(), load);
}

// A coroutine. The key is recorded before the first await, so a newer load, which overwrites
// m_historyKey, makes this one drop its result. While it waits, only an empty status label is
// visible.
QCoro::Task<> ReportsScreen::loadHistory()
{
    QPointer self = this;
    const int wanted = m_historyPage;
    const QString key = u"history-"_s + QString::number(m_historyPage) + u'-' + QString::number(m_reloadCounter);
    m_historyKey = key;
    m_historyStatus->setText(QString());
    m_historyStatus->show();
    m_historyEmpty->hide();
    m_historyTable->hide();
    m_pagination->hide();
    // The local shared_ptr keeps the repository alive across both awaits, even if the dependency
    // is replaced meanwhile.
    std::shared_ptr<ReportsRepository> repo = m_deps.reports();

    HistoryPage page;
    QString error;
    try {
        page.total = co_await repo->billCount();
        if (page.total > 0) {
            // For example, 250 bills give lastPage (249)/100 = 2. A wanted page of 5 is clamped to
            // 2 and fetched from offset 200. With no bills, no page query is made.
            const qint64 lastPage = (page.total - 1) / kPageSize;
            const qint64 shown = std::clamp<qint64>(wanted, 0, lastPage);
            page.bills = co_await repo->billsPage(kPageSize, shown * kPageSize);
        }
    } catch (...) {
        // Any exception becomes text shown only after the staleness check below, so a stale
        // failure is silent too.
        error = AppLog::describe(std::current_exception());
    }
    // Drops the result if the screen was deleted, a newer history load started, or another view is
    // now shown.
    if (!self || m_historyKey != key || m_headerView != HeaderView::history)
        co_return;
    if (!error.isEmpty()) {
        m_historyStatus->setText(u"Error: "_s + error);
        m_historyStatus->setStyleSheet(u"color: %1;"_s.arg(MessageColors::errorText.name()));
        // cardLoaded is emitted on failure too, so whoever waits for this key sees the load end.
        emit cardLoaded(key);
        co_return;
    }
    m_historyStatus->hide();
    // 250 bills give 3 pages. With 0 bills there is still 1 page, so the clamp below has a valid
    // range.
    m_pageCount = page.total >= 1 ? int((page.total - 1) / kPageSize) + 1 : 1;
    const int shown = std::clamp(m_historyPage, 0, m_pageCount - 1);
    // Uses the same clamp as the query above, so the bills fetched already belong to the shown
    // page. Only the stored page and key are corrected, a turn later, without another load.
    if (shown != m_historyPage) {
        // The bills got fewer since the page was chosen: keep the page shown, after this frame.
        QTimer::singleShot(0, this, [this, shown] {
            m_historyPage = shown;
            m_historyKey = u"history-"_s + QString::number(shown) + u'-' + QString::number(m_reloadCounter);
        });
    }
    // For example, page index 2 of 250 bills with 50 rows shows 201–250. With no bills, both are
    // 0.
    const qint64 first = page.total > 0 ? qint64(shown) * kPageSize + 1 : 0;
    const qint64 last = page.total > 0 ? std::clamp<qint64>(first + page.bills.size() - 1, 0, page.total) : 0;
    m_historySubtitle->setText(page.total == 0
                                   ? u"No bills recorded yet"_s
                                   : u"All bills · %1 total · showing %2–%3"_s.arg(page.total).arg(first).arg(last));
    m_historyPageText->setText(page.total > 0 ? u"Page %1 of %2"_s.arg(shown + 1).arg(m_pageCount) : QString());
    // Rows go into a fresh model that replaces the table's model only at tableRows.show().
    ReportWidgets::TableRows tableRows(m_historyTable);
    const QString symbol = m_deps.currency->state();
    const QColor accent = AppTheme::primaryOf(this);
    for (const Bill &b : page.bills) {
        // The payment mode is compared case-insensitively with "cash"; any other mode gets the
        // card mark.
        const bool cash = b.paymentMode.toLower() == u"cash"_s;
        // The bill number and total are bold. The bill number takes the accent colour, and the
        // status column is warning-coloured if modified, success-coloured otherwise.
        tableRows.append({ReportWidgets::english.toString(b.billDateTime, u"MMM d, yyyy · h:mm AP"_s),
                          u"#"_s + QString::number(b.id), b.customerName.value_or(u"Walk-in"_s),
                          (cash ? u"💵 "_s : u"💳 "_s) + b.paymentMode, formatCurrencyAmount(symbol, b.totalAmount),
                          b.isModified ? u"Modified"_s : u"Completed"_s},
                         {1, 4}, {{1, accent}, {5, b.isModified ? MessageColors::warningText : MessageColors::successText}});
    }
    tableRows.show();
    m_historyEmpty->setVisible(page.bills.isEmpty());
    m_historyTable->setVisible(!page.bills.isEmpty());
    // The row appears only with more than one page, that is, more than 100 bills.
    m_pagination->setVisible(page.total > kPageSize);
    m_paginationText->setText(u"Page %1 of %2"_s.arg(shown + 1).arg(m_pageCount));
    // On the first page, First and Previous are off; on the last, Next and Last are. With one
    // page, all four are off.
    m_first->setEnabled(shown >= 1);
    m_previous->setEnabled(shown >= 1);
    m_next->setEnabled(shown < m_pageCount - 1);
    m_last->setEnabled(shown < m_pageCount - 1);
    emit cardLoaded(key);
}

// The QPointer guards against the screen being deleted while the dialog is open. A cancelled
// dialog gives nullopt and leaves the range as it was.
QCoro::Task<> ReportsScreen::pickDateRange()
{
    QPointer self = this;
    const std::optional<std::pair<QDate, QDate>> picked = co_await pickReportDateRange(this, m_dateRange);
    if (self && picked)
        setPickedRange(picked->first, picked->second);
}
