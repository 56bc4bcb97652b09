#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/widgets/turnqueue.h"
#include "features/reports/domain/reportdates.h"
#include "features/reports/presentation/reportsdeps.h"

class AnalyticsTabs;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class ReportExportMenu;
class ReportsHeader;

// The reports page: a header with the date range, presets, picker, refresh, the History and
// Retail view buttons and the Export menu; under it the five analytics tabs, the bill history
// (100 bills a page) or the retail links. A preset, a picked range or Refresh loads every card
// again under a new key.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    enum class HeaderView { analytics, history, retail };

    explicit ReportsScreen(ReportsDeps deps, QWidget *parent = nullptr);
    ~ReportsScreen() override;

    const ReportDateRange &dateRange() const { return m_dateRange; }
    int reloadCounter() const { return m_reloadCounter; }
    int historyPage() const { return m_historyPage; }
    HeaderView headerView() const { return m_headerView; }
    QString reportCacheKey() const;

    // Header actions, also used by tests.
    void reloadReports();
    void setDatePreset(int days, bool thisMonth = false);
    void setPickedRange(QDate start, QDate end);
    void showView(HeaderView view);
    void goToPage(int page);
    // Opens the date-range picker (first day 1 January 2020, last day today).
    QCoro::Task<> pickDateRange();

signals:
    // A card (prefix + cache key) or the history ("history-" page "-" counter) showed its load.
    void cardLoaded(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildViews();
    void rebuild();
    void reloadAnalytics();
    void updateHeader();
    void followWindowWidth();
    QCoro::Task<> loadHistory();
    // The widget of the view, made the first time it is asked for.
    QWidget *viewOf(HeaderView view);
    QWidget *buildHistory();

    ReportsDeps m_deps;
    ReportDateRange m_dateRange;
    int m_reloadCounter = 0;
    int m_historyPage = 0;
    HeaderView m_headerView = HeaderView::analytics;
    // The layout the figure cards are in: compact (two to a row) in a window narrower than the
    // compact width.
    bool m_compact = false;
    // The window whose width the figure cards follow (the screen's own width need not follow it).
    QPointer<QWidget> m_window;

    // The header and the views, made and shown in turns after the screen first shows.
    QWidget *m_content = nullptr;
    bool m_revealQueued = false;
    TurnQueue m_making{this};
    ReportsHeader *m_header = nullptr;
    QStackedWidget *m_views = nullptr;
    AnalyticsTabs *m_tabs = nullptr;
    QWidget *m_history = nullptr;
    QWidget *m_retail = nullptr;
    QLabel *m_historyTitle = nullptr;
    QLabel *m_historySubtitle = nullptr;
    QLabel *m_historyPageText = nullptr;
    QTableView *m_historyTable = nullptr;
    QLabel *m_historyEmpty = nullptr;
    QLabel *m_historyStatus = nullptr;
    QWidget *m_pagination = nullptr;
    QLabel *m_paginationText = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    int m_pageCount = 1;
    QString m_historyKey;
    ReportExportMenu *m_exportMenu = nullptr;
};
