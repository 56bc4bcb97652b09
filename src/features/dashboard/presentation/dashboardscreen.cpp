/*
 * Shows the dashboard page, rebuilding its whole body whenever the stats state, the theme or the
 * currency symbol changes. render clears the root layout and builds the loading, error or data
 * body. The data body holds today's figure cards, the quick-action chips, the week chart and the
 * recent bills, either in one column or side by side depending on the width. The chart's attach
 * and show steps are collected in m_chartSteps and handed to m_turns from a queued call tagged
 * with a render counter, so a newer render leaves an older one's steps unused. Refresh drops the
 * stats so they are computed again; a resize rebuilds the page only when the wide/narrow choice
 * flips.
 */
#include "features/dashboard/presentation/dashboardscreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "core/database/billdisplay.h"
#include "core/logging/applog.h"
#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/look/messagecolors.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "core/widgets/appicons.h"
#include "core/widgets/progressspinner.h"
#include "core/widgets/responsivelayout.h"
#include "features/billing/presentation/billprintactions.h"
#include "features/dashboard/domain/dashboardstats.h"
#include "features/reports/presentation/reportcharts.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Content width in pixels, after the screen padding is taken off, from which the wide layout is
// used.
constexpr int kWideFrom = 900;

// The QFrame#name selector makes the border and background apply to this frame only, not to its
// child labels; the value label is named objectName + "Value".
QWidget *statCard(const QString &objectName, const QString &caption, const QString &value, const QColor &accent,
                  bool dark)
{
    const AppColors c = AppTheme::colors(dark);
    auto *card = new QFrame;
    card->setObjectName(objectName);
    card->setStyleSheet(u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"_s.arg(
        objectName, c.surface.name(), c.cardBorder.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    auto *dot = new QLabel(card);
    dot->setFixedSize(10, 36);
    dot->setStyleSheet(u"background: %1; border-radius: 4px;"_s.arg(accent.name()));
    row->addWidget(dot);
    auto *texts = new QVBoxLayout;
    auto *cap = new QLabel(caption, card);
    cap->setStyleSheet(u"color: %1;"_s.arg(c.secondaryText.name()));
    auto *val = new QLabel(value, card);
    val->setObjectName(objectName + u"Value"_s);
    val->setFont(AppTheme::font(TextStyle::titleLarge));
    // Plain text keeps captions and amounts from being read as markup. The Ignored width policy
    // with a minimum of 1 lets narrow grid cells cut the text instead of widening the grid.
    for (QLabel *l : {cap, val}) {
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(1);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    texts->addWidget(cap);
    texts->addWidget(val);
    row->addLayout(texts, 1);
    // For example "Bills Today: 12", so the card reads as one item.
    card->setAccessibleName(caption + u": "_s + value);
    return card;
}

QWidget *todayFigures(QWidget *content, const DashboardStats &s, const QString &symbol, bool dark, bool wide)
{
    const AppColors colors = AppTheme::colors(dark);
    auto *statsBox = new QWidget(content);
    statsBox->setObjectName(u"dashboardStats"_s);
    auto *grid = new QGridLayout(statsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QList<QWidget *> cards{
        statCard(u"statTodaySales"_s, u"Today's Sales"_s, formatCurrencyAmount(symbol, s.todaySales), colors.primary,
                 dark),
        statCard(u"statBillsToday"_s, u"Bills Today"_s, QString::number(s.todayBillCount), ThemeColors::dashboardBills,
                 dark),
        statCard(u"statAvgOrder"_s, u"Avg. Order"_s, formatCurrencyAmount(symbol, s.averageOrderValue),
                 ThemeColors::dashboardAverageOrder, dark),
        statCard(u"statLowStock"_s, u"Low Stock"_s, QString::number(s.lowStockCount), MessageColors::errorText, dark)};
    // Wide: the four cards go in one row, columns 0 to 3. Narrow: 2 by 2, so index 3 goes to row
    // 1, column 1.
    for (int i = 0; i < cards.size(); ++i) {
        if (wide)
            grid->addWidget(cards[i], 0, i);
        else
            grid->addWidget(cards[i], i / 2, i % 2);
    }
    return statsBox;
}

// A recent bill's row: icon, label, age and amount; the caller adds its print button.
QHBoxLayout *recentBillRow(QWidget *card, const Bill &b, const QDateTime &now, const QString &symbol,
                           const AppColors &colors)
{
    // The layout has no parent of its own; it is reparented when the caller adds it to the card's
    // body, while the labels belong to the card at once.
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(u"receipt_long"_s, colors.primary, 22));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *label = new QLabel(formatBillLabel(b), card);
    // The age is measured against the caller's `now`, so every row uses the same reference time.
    auto *ago = new QLabel(timeAgo(b.billDateTime, now), card);
    ago->setStyleSheet(u"color: %1; font-size: 11px;"_s.arg(colors.secondaryText.name()));
    texts->addWidget(label);
    texts->addWidget(ago);
    row->addLayout(texts, 1);
    auto *amount = new QLabel(formatCurrencyAmount(symbol, b.totalAmount), card);
    QFont bold = amount->font();
    bold.setBold(true);
    amount->setFont(bold);
    row->addWidget(amount);
    return row;
}

} // namespace

DashboardScreen::DashboardScreen(DashboardScreenDeps deps, QWidget *parent) : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(u"dashboardScreen"_s);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The screen is the context object, so these connections end with it; either change rebuilds
    // the whole body.
    connect(m_deps.themeMode.get(), &Notifier::changed, this, &DashboardScreen::render);
    connect(m_deps.currency.get(), &Notifier::changed, this, &DashboardScreen::render);
    m_deps.stats.onChange(this, [this] { render(); });
    render();
}

bool DashboardScreen::isWide() const
{
    // For example, a width of 1000 with 60 px of padding on each side leaves 880, which is under
    // 900, so the page is narrow.
    const QMargins pad = ResponsiveLayout::screenPadding(this);
    return width() - pad.left() - pad.right() >= kWideFrom;
}

void DashboardScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto stats = m_deps.stats();
    // Only the data body depends on the width, and only a flip of the choice needs a rebuild;
    // ordinary resizes keep the built page.
    if (stats->state().hasData() && isWide() != m_renderedWide)
        render();
}

void DashboardScreen::refresh()
{
    m_deps.stats.drop();
}

void DashboardScreen::render()
{
    const auto stats = m_deps.stats.watch(this);
    const AsyncValue<DashboardStats> &state = stats->state();
    AppLog::d(LogTag::dashboard, u"=== DASHBOARD BUILD ==="_s);
    AppLog::d(LogTag::dashboard, u"Dashboard async state: "_s + (state.isLoading()  ? u"loading"_s
                                                                 : state.hasError() ? u"error"_s
                                                                                    : u"data"_s));
    // The old body goes first, so the root layout holds exactly one body at a time.
    ReportWidgets::clearLayout(m_root);
    // What was still to be done for the body going is moot.
    m_turns.clear();
    // Steps collected for the old chart would touch widgets that are going away.
    m_chartSteps.clear();
    // This render's number; the queued call below compares it so that only the latest render hands
    // on its steps.
    const quint64 rendering = ++m_renderings;
    QWidget *body = nullptr;
    if (state.isLoading()) {
        AppLog::d(LogTag::dashboard, u"Dashboard: Rendering LOADING state"_s);
        body = buildLoading();
    } else if (state.hasError()) {
        AppLog::w(LogTag::dashboard, u"Dashboard: Rendering ERROR state"_s, state.error);
        body = buildError(state.error);
    } else {
        AppLog::d(LogTag::dashboard,
                  u"Dashboard: Rendering DATA state with %1 bills"_s.arg(state.value->recentBills.size()));
        body = buildData();
    }
    m_root->addWidget(body);
    // A body joining a shown page shows in a later turn (the layout queues its show), and is laid
    // out only then. The week chart's steps take the chart at its place's size, so they are asked
    // for behind that queued show, not on a timer that may fall due before it.
    if (!m_chartSteps.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, rendering] {
                // A later render has bumped the counter, and its own steps replace these.
                if (rendering != m_renderings)
                    return;
                // Hands each step to m_turns in the order collected, so attach runs before show,
                // and leaves m_chartSteps empty.
                for (std::function<void()> &step : std::exchange(m_chartSteps, {}))
                    m_turns.add(std::move(step));
            },
            Qt::QueuedConnection);
}

QWidget *DashboardScreen::buildLoading()
{
    auto *w = new QWidget(this);
    w->setObjectName(u"dashboardLoading"_s);
    auto *l = new QVBoxLayout(w);
    l->addStretch(1);
    // The spinner sits centred between two equal stretches, in the middle of the page.
    auto *spinner = new ProgressSpinner(36, 3.5, AppTheme::primaryOf(this), w);
    l->addWidget(spinner, 0, Qt::AlignHCenter);
    l->addWidget(ReportWidgets::centredText(u"Loading dashboard..."_s, w));
    l->addStretch(1);
    return w;
}

QWidget *DashboardScreen::buildError(const QString &error)
{
    auto *w = new QWidget(this);
    w->setObjectName(u"dashboardError"_s);
    auto *l = new QVBoxLayout(w);
    l->addStretch(1);
    auto *icon = new QLabel(w);
    icon->setPixmap(AppIcons::pixmap(u"error_outline"_s, MessageColors::errorText, 64));
    l->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = ReportWidgets::centredText(u"Error loading dashboard: "_s + error, w, MessageColors::errorText);
    text->setObjectName(u"dashboardErrorText"_s);
    l->addWidget(text);
    auto *retry = new QPushButton(u"Retry"_s, w);
    retry->setObjectName(u"dashboardRetry"_s);
    retry->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Retry drops the stats; the notifier's change then brings a new render.
    connect(retry, &QPushButton::clicked, this, [this] { refresh(); });
    l->addWidget(retry, 0, Qt::AlignHCenter);
    l->addStretch(1);
    return w;
}

QWidget *DashboardScreen::buildData()
{
    // Called only from render's data branch, where the state holds a value, so dereferencing it
    // here is valid.
    const bool dark = m_deps.themeMode->state();
    const QString symbol = m_deps.currency->state();
    const DashboardStats &s = *m_deps.stats()->state().value;
    const AppColors colors = AppTheme::colors(dark);
    const bool wide = isWide();
    // Recorded so resizeEvent can tell when the width crosses kWideFrom.
    m_renderedWide = wide;

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"dashboardScroll"_s);
    // The content follows the scroll area's width and scrolls vertically when it is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(u"dashboardContent"_s);
    auto *col = new QVBoxLayout(content);
    // The same padding that isWide takes off, so the threshold matches the space the content
    // actually has.
    col->setContentsMargins(ResponsiveLayout::screenPadding(this));
    col->setSpacing(20);

    col->addLayout(buildHeader(content, colors));
    col->addWidget(todayFigures(content, s, symbol, dark, wide));

    auto *actionsCaption = new QLabel(u"Quick actions"_s, content);
    actionsCaption->setFont(AppTheme::font(TextStyle::titleMedium));
    col->addWidget(actionsCaption);
    col->addLayout(buildQuickActions(content, wide));

    QWidget *chartCard = buildWeekChart(content, s, dark, symbol);
    QWidget *billsCard = buildRecentBills(content, s, dark, symbol);
    if (wide) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(16);
        // Stretch 2 to 1: the chart takes two thirds of the row and the bills one third.
        pair->addWidget(chartCard, 2);
        pair->addWidget(billsCard, 1);
        col->addLayout(pair);
    } else {
        col->addWidget(chartCard);
        col->addSpacing(4);
        col->addWidget(billsCard);
    }
    col->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *DashboardScreen::buildWeekChart(QWidget *content, const DashboardStats &s, bool dark, const QString &symbol)
{
    const AppColors colors = AppTheme::colors(dark);
    auto *chartCard = new ReportCard(u"Daily Sales Trend"_s, content);
    chartCard->setObjectName(u"dashboardChartCard"_s);
    // The same fixed height as the bills card, so the side-by-side pair lines up.
    chartCard->setFixedHeight(320);
    auto *last7 = new QLabel(u"Last 7 days"_s, chartCard);
    last7->setStyleSheet(u"color: %1;"_s.arg(colors.secondaryText.name()));
    chartCard->titleRow()->addWidget(last7);
    const bool anySales =
        std::any_of(s.dailySales.begin(), s.dailySales.end(), [](const DailyRevenue &d) { return d.totalRevenue > 0; });
    // With no sales no chart is made and no steps are queued, so render schedules nothing.
    if (!anySales) {
        chartCard->body()->addWidget(ReportWidgets::centredText(u"No sales in the last 7 days"_s, chartCard));
        return chartCard;
    }
    // The chart is made hidden in a place of its own in the card; it takes its chart at that place's
    // size in a later turn, once the page is laid out, and shows in the one after: it lays out once,
    // not first at a size it never shows in.
    auto *place = new QWidget(chartCard);
    auto *placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    chartCard->body()->addWidget(place);
    // A QPointer, so the steps can see whether a later render's clearing has already destroyed the
    // chart.
    const QPointer<QWidget> chart = ReportCharts::dailySalesLine(s.dailySales, dark, symbol, place);
    chart->hide();
    // When the chart takes its data later, the attach step is appended first and so runs before
    // the show step below.
    if (ReportCharts::takesChartLater(chart))
        m_chartSteps.append([chart] {
            if (chart)
                ReportCharts::attachChart(chart);
        });
    // The layout is guarded as well, because it goes away with the card if the body is replaced
    // first.
    m_chartSteps.append([chart, placeLayout = QPointer<QVBoxLayout>(placeLayout)] {
        if (!chart || !placeLayout)
            return;
        placeLayout->addWidget(chart);
        chart->show();
    });
    return chartCard;
}

QHBoxLayout *DashboardScreen::buildHeader(QWidget *content, const AppColors &colors)
{
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *overline = new QLabel(u"Overview"_s, content);
    overline->setStyleSheet(u"color: %1;"_s.arg(colors.secondaryText.name()));
    auto *title = new QLabel(u"Dashboard"_s, content);
    title->setFont(AppTheme::font(TextStyle::displayMedium));
    titles->addWidget(overline);
    titles->addWidget(title);
    header->addLayout(titles, 1);
    auto *refreshButton = new QToolButton(content);
    refreshButton->setObjectName(u"dashboardRefresh"_s);
    refreshButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refreshButton->setToolTip(u"Refresh"_s);
    refreshButton->setAccessibleName(u"Refresh"_s);
    refreshButton->setFocusPolicy(Qt::StrongFocus);
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    header->addWidget(refreshButton, 0, Qt::AlignTop);
    return header;
}

QGridLayout *DashboardScreen::buildQuickActions(QWidget *content, bool wide)
{
    struct QuickAction
    {
        QString label;
        QString icon;
        QColor accent;
        QString path;
        bool push;
    };
    const QuickAction actions[] = {
        {u"New Bill"_s, u"point_of_sale"_s, ThemeColors::quickNewBill, u"/billing"_s, false},
        {u"Items"_s, u"inventory"_s, ThemeColors::quickItems, u"/items"_s, false},
        {u"Reports"_s, u"bar_chart"_s, ThemeColors::quickReports, u"/reports"_s, false},
        {u"Returns"_s, u"receipt_long"_s, ThemeColors::quickReturns, u"/returns"_s, true},
        {u"Printer"_s, u"description"_s, ThemeColors::quickPrinter, u"/printer-settings"_s, true},
        {u"Settings"_s, u"settings"_s, ThemeColors::quickSettings, u"/settings"_s, false},
    };
    auto *chips = new QGridLayout;
    chips->setSpacing(8);
    // Wide puts all six chips in one row; narrow puts three per row, so index 4 goes to row 1,
    // column 1.
    const int perRow = wide ? 6 : 3;
    int index = 0;
    for (const QuickAction &a : actions) {
        auto *chip = new QPushButton(AppIcons::icon(a.icon, a.accent), a.label, content);
        // For example "quickActionNewBill", with the spaces taken out of the label.
        chip->setObjectName(u"quickAction"_s + QString(a.label).remove(u' '));
        // Copied out so the lambda captures values, not the loop's element.
        const QString path = a.path;
        const bool push = a.push;
        // Entries marked push open with router->push, the others with router->go; nothing happens
        // if no router is found above the screen.
        connect(chip, &QPushButton::clicked, this, [this, path, push] {
            if (AppRouter *router = AppRouter::of(this))
                push ? router->push(path) : router->go(path);
        });
        chips->addWidget(chip, index / perRow, index % perRow);
        ++index;
    }
    return chips;
}

QWidget *DashboardScreen::buildRecentBills(QWidget *content, const DashboardStats &s, bool dark, const QString &symbol)
{
    const AppColors colors = AppTheme::colors(dark);
    auto *billsCard = new ReportCard(u"Recent Bills"_s, content);
    billsCard->setObjectName(u"dashboardRecentBills"_s);
    billsCard->setFixedHeight(320);
    if (s.recentBills.isEmpty()) {
        auto *icon = new QLabel(billsCard);
        icon->setPixmap(AppIcons::pixmap(u"receipt_long"_s, colors.secondaryText, 40));
        billsCard->body()->addStretch(1);
        billsCard->body()->addWidget(icon, 0, Qt::AlignHCenter);
        billsCard->body()->addWidget(ReportWidgets::centredText(u"No bills yet"_s, billsCard));
        billsCard->body()->addStretch(1);
        return billsCard;
    }
    // Taken once, so every row's age is measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < s.recentBills.size(); ++i) {
        const Bill &b = s.recentBills[i];
        // A divider goes before every row but the first, so it sits only between bills.
        if (i > 0) {
            auto *line = new QFrame(billsCard);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(u"color: %1;"_s.arg(colors.divider.name()));
            billsCard->body()->addWidget(line);
        }
        QHBoxLayout *row = recentBillRow(billsCard, b, now, symbol, colors);
        auto *print = new QToolButton(billsCard);
        print->setObjectName(u"printBill%1"_s.arg(b.id));
        print->setIcon(AppIcons::icon(u"description"_s, colors.primary));
        print->setToolTip(u"Print Bill"_s);
        print->setAccessibleName(u"Print Bill"_s);
        print->setFocusPolicy(Qt::StrongFocus);
        // The lambda keeps only the id; the bill is looked up again at print time by that id.
        const qint64 id = b.id;
        connect(print, &QToolButton::clicked, this, [this, id] { m_deps.billPrinting()->reprintBill(this, id); });
        row->addWidget(print);
        billsCard->body()->addLayout(row);
    }
    // The stretch keeps the rows at the top of the fixed-height card.
    billsCard->body()->addStretch(1);
    return billsCard;
}
