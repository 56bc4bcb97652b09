/*
 * Builds the analytics tabs from repository reads. Two coroutines combine reads into summary
 * figures. Tab pages get a scrolling column on first use, and card slots get a host and layout
 * written into the caller's AnalyticsCardSlot. The rest are the figure cards and their grid, a
 * category legend filled in steps, and payment-share bars. flowFigures moves existing figure cards
 * between four columns and two without remaking them.
 */
#include "features/reports/presentation/analyticscards.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/look/apptheme.h"
#include "core/look/appthemecolors.h"
#include "core/state/currency.h"
#include "core/widgets/appicons.h"
#include "core/widgets/plainlabel.h"
#include "features/reports/data/reportsrepository.h"
#include "features/reports/domain/dailysales.h"
#include "features/reports/presentation/reportwidgets.h"

using namespace Qt::Literals::StringLiterals;

namespace AnalyticsCards {

// Both reads are already under way when passed in; awaiting the totals first only orders the
// waiting. With no bills the average is 0, not a division by zero; 1500.0 over 4 bills gives
// 375.0.
QCoro::Task<Summary> summaryStats(QCoro::Task<RevenueAndCount> totals, QCoro::Task<QList<TopItemSalesRow>> topItems)
{
    const RevenueAndCount rc = co_await std::move(totals);
    Summary s;
    s.totalRevenue = rc.totalRevenue;
    s.billCount = rc.billCount;
    s.avgOrderValue = rc.billCount >= 1 ? rc.totalRevenue / double(rc.billCount) : 0.0;
    const QList<TopItemSalesRow> top = co_await std::move(topItems);
    s.topItem = top.isEmpty() ? u"N/A"_s : top.first().itemName;
    co_return s;
}

// Both reads are requested before the first await, so the second is not held back until the first
// finishes.
QCoro::Task<InventorySummary> inventoryStats(ReportsRepository &reports)
{
    QCoro::Task<InventoryTotals> totals = reports.inventoryTotals();
    QCoro::Task<QList<Item>> lowest = reports.itemsLowestStock();
    InventorySummary s;
    s.totals = co_await std::move(totals);
    s.items = co_await std::move(lowest);
    co_return s;
}

namespace {

// The tabs in their order: the title, and the name of the page's scrolling column.
const struct
{
    const char16_t *title;
    const char16_t *name;
} tabPages[] = {{u"Overview & Sales", u"overviewTab"},
                {u"Categories", u"categoriesTab"},
                {u"Taxes & HSN", u"taxesTab"},
                {u"Inventory & Stock", u"inventoryTab"},
                {u"Payments & Items", u"paymentsTab"}};

} // namespace

// Each page gets an empty vertical layout with no margins. tabColumn later finds the page's scroll
// area as that layout's first item, so nothing may be added to a page before it.
void addTabPages(QTabWidget *tabs)
{
    for (const auto &tab : tabPages) {
        auto *page = new QWidget(tabs);
        new QVBoxLayout(page);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(page, plainLabel(QString::fromUtf16(tab.title)));
    }
}

// The first call for a tab builds the scroll area, its content widget and the column. Later calls
// recover the same column through the casts, which rely on the page's first item being that scroll
// area. tab indexes both the tab widget and tabPages, so it must be 0 to 4.
QVBoxLayout *tabColumn(QTabWidget *tabs, int tab)
{
    QWidget *page = tabs->widget(tab);
    if (QLayoutItem *item = page->layout()->itemAt(0))
        return static_cast<QVBoxLayout *>(static_cast<QScrollArea *>(item->widget())->widget()->layout());
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QString::fromUtf16(tabPages[tab].name));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    // The column draws nothing of its own: when a card grows and the column with it, only the cards
    // that changed are painted again, not the whole page in view.
    content->setAttribute(Qt::WA_StaticContents);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(24);
    // The stretch stays last, so cards inserted before it stack from the top.
    col->addStretch(1);
    scroll->setWidget(content);
    page->layout()->addWidget(scroll);
    scroll->show();
    return col;
}

// Overwrites the slot's host and layout pointers and leaves any earlier host where it is; the
// margin-less column lets content fill the host.
QWidget *makeSlot(AnalyticsCardSlot &slot, QWidget *parent, const QString &objectName)
{
    slot.host = new QWidget(parent);
    slot.host->setObjectName(objectName);
    slot.layout = new QVBoxLayout(slot.host);
    slot.layout->setContentsMargins(0, 0, 0, 0);
    return slot.host;
}

ReportCard *slotCard(QWidget *page, const QString &title, const QString &cardName, AnalyticsCardSlot &slot,
                     const QString &slotName)
{
    auto *card = new ReportCard(title, page);
    card->setObjectName(cardName);
    makeSlot(slot, card, slotName);
    card->body()->addWidget(slot.host);
    return card;
}

// The fixed 400 height keeps the chart card one size whatever the slot holds. rangeLabel is
// written through the reference so the caller can set it from rangeText.
ReportCard *dailySalesCard(QWidget *page, AnalyticsCardSlot &slot, QLabel *&rangeLabel)
{
    auto *card = new ReportCard(u"Daily Sales Trend"_s, page);
    card->setObjectName(u"dailySalesCard"_s);
    card->setFixedHeight(400);
    rangeLabel = new QLabel(card);
    card->titleRow()->addWidget(rangeLabel);
    card->body()->addWidget(makeSlot(slot, card, u"dailySalesBody"_s));
    return card;
}

// An invalid start means no range was loaded yet and gives empty text. Otherwise both ends are
// formatted as month abbreviation and day, so 16 November to 16 December gives "Nov 16 – Dec 16".
QString rangeText(const ReportDateRange &range)
{
    if (!range.start.isValid())
        return {};
    return ReportWidgets::english.toString(range.start, u"MMM d"_s) + u" – "_s +
           ReportWidgets::english.toString(range.end, u"MMM d"_s);
}

// The cards split the row 2 to 3 and are top-aligned, so the fixed-height ring card does not
// stretch to the table's height. The ring takes the body's spare space, with the legend under it
// at a fixed 60.
QWidget *categoryRow(QWidget *page, AnalyticsCardSlot &ring, AnalyticsCardSlot &legend, AnalyticsCardSlot &table)
{
    auto *row = new QWidget(page);
    auto *pair = new QHBoxLayout(row);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(24);
    auto *ringCard = new ReportCard(u"Sales by Category"_s, row);
    ringCard->setObjectName(u"categoryChartCard"_s);
    ringCard->setFixedHeight(400);
    ringCard->body()->addWidget(makeSlot(ring, ringCard, u"categoryPie"_s), 1);
    ringCard->body()->addWidget(makeSlot(legend, ringCard, u"categoryLegend"_s));
    legend.host->setFixedHeight(60);
    pair->addWidget(ringCard, 2, Qt::AlignTop);
    pair->addWidget(slotCard(row, u"Category Breakdown"_s, u"categoryTableCard"_s, table, u"categoryTable"_s), 3,
                    Qt::AlignTop);
    return row;
}

// The style sheet selects the frame by its own object name, so the background and border skip the
// labels inside. An invalid accent falls back to the theme's primary. The icon square is that
// colour at 15% opacity, written as ARGB hex so the alpha is kept.
QWidget *kpiCard(const Figure &figure, bool dark)
{
    const QString &objectName = figure.objectName;
    const QColor &accent = figure.accent;
    const AppColors c = AppTheme::colors(dark);
    auto *card = new QFrame;
    card->setObjectName(objectName);
    card->setStyleSheet(u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"_s.arg(
        objectName, c.surface.name(), c.cardBorder.name()));
    card->setMinimumHeight(96);
    auto *col = new QVBoxLayout(card);
    auto *mark = new QLabel(card);
    mark->setObjectName(objectName + u"Icon"_s);
    mark->setFixedSize(28, 28);
    mark->setAlignment(Qt::AlignCenter);
    const QColor ink = accent.isValid() ? accent : c.primary;
    QColor tint = ink;
    tint.setAlphaF(0.15);
    mark->setStyleSheet(u"background: %1; border-radius: 6px;"_s.arg(tint.name(QColor::HexArgb)));
    mark->setPixmap(AppIcons::pixmap(figure.icon, ink, 18, false, ThemeColors::onFill, card->devicePixelRatioF()));
    col->addWidget(mark);
    col->addStretch(1);
    auto *t = new QLabel(figure.title, card);
    t->setStyleSheet(u"color: %1;"_s.arg(c.secondaryText.name()));
    t->setWordWrap(true);
    auto *v = new QLabel(figure.value, card);
    v->setObjectName(objectName + u"Value"_s);
    QFont f = AppTheme::font(TextStyle::titleLarge);
    f.setPixelSize(figure.smallValue ? 18 : 24);
    f.setBold(true);
    v->setFont(f);
    // Together with the Ignored horizontal policy, a long value is cut off instead of widening the
    // card and the grid.
    v->setMinimumWidth(1);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(t);
    col->addWidget(v);
    card->setAccessibleName(figure.title + u": "_s + figure.value);
    return card;
}

// The unique_ptr deletes the probe on return. It is parented and polished while hidden, so its
// size hint follows the styles in effect under parent. A card hint of 100 gives 212 in compact,
// two rows plus the 12 gap, and 100 otherwise.
int figureGridHeight(bool compact, bool dark, QWidget *parent)
{
    const std::unique_ptr<QWidget> probe(
        kpiCard({u"Total Sales"_s, u"payments"_s, u"0"_s, u"figureProbe"_s, false, {}}, dark));
    // A window's layout takes wider margins than a card's: measured where the cards stand.
    probe->setParent(parent);
    probe->hide();
    probe->ensurePolished();
    const int card = probe->sizeHint().height();
    return compact ? 2 * card + 12 : card;
}

// Without a layout the widget is only polished. Otherwise the height comes from height-for-width
// where supported, else from the size hint; resizing before activate sets the children's geometry
// at that size.
void layOutAt(QWidget *hidden, int width)
{
    hidden->ensurePolished();
    QLayout *layout = hidden->layout();
    if (!layout)
        return;
    const int height =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    hidden->resize(width, height);
    layout->activate();
}

namespace {

QGridLayout *figureLayout(FigureGrid *grid)
{
    return static_cast<QGridLayout *>(grid->layout());
}

void setFigureSpacing(FigureGrid *grid)
{
    figureLayout(grid)->setSpacing(grid->compact ? 12 : grid->wideSpacing);
}

} // namespace

FigureGrid *figureGrid(bool compact, int wideSpacing, QWidget *parent)
{
    auto *grid = new FigureGrid(parent);
    grid->wideSpacing = wideSpacing;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    grid->compact = compact;
    setFigureSpacing(grid);
    return grid;
}

// Position comes from the count of items already in the grid. With four columns, index 4 lands at
// row 1, column 0; in compact, index 2 does. Cards must be added in order and only through here.
void addFigure(FigureGrid *grid, QWidget *card)
{
    QGridLayout *layout = figureLayout(grid);
    const int columns = grid->compact ? 2 : 4;
    const int i = layout->count();
    layout->addWidget(card, i / columns, i % columns);
}

// This does nothing when the mode already matches. Otherwise it takes every item out, deleting the
// layout items but keeping their widgets. It then switches spacing and re-adds the widgets in
// their old order, so addFigure assigns the new columns.
void flowFigures(FigureGrid *grid, bool compact)
{
    if (grid->compact == compact)
        return;
    QGridLayout *layout = figureLayout(grid);
    QList<QWidget *> cards;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            cards.append(w);
        delete item;
    }
    grid->compact = compact;
    setFigureSpacing(grid);
    for (QWidget *card : cards)
        addFigure(grid, card);
}

// The vertical bar is off and the inner row resizes with the strip, so a long legend scrolls only
// sideways.
QScrollArea *categoryLegendStrip(QWidget *parent)
{
    auto *strip = new QScrollArea(parent);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    new QHBoxLayout(inner);
    strip->setWidget(inner);
    strip->setWidgetResizable(true);
    return strip;
}

// Entry i takes swatch i mod 6, so colours stay the same however the calls split the range; entry
// 7 gets the second colour. The range end is clamped to the row count.
void addLegendEntries(QScrollArea *strip, const QList<CategorySalesRow> &rows, qsizetype from, qsizetype to)
{
    QWidget *inner = strip->widget();
    auto *row = static_cast<QHBoxLayout *>(inner->layout());
    // The squares are filled pixmaps, six of them shared: a style sheet per square would have
    // each of a long legend's squares polished on its own.
    const qreal ratio = strip->parentWidget() ? strip->parentWidget()->devicePixelRatioF() : 1.0;
    QList<QPixmap> swatches;
    for (const QColor &colour : ThemeColors::chartCategories) {
        QPixmap swatch(QSize(12, 12) * ratio);
        swatch.setDevicePixelRatio(ratio);
        swatch.fill(colour);
        swatches.append(swatch);
    }
    for (qsizetype i = from; i < std::min(to, rows.size()); ++i) {
        auto *square = new QLabel(inner);
        square->setFixedSize(12, 12);
        square->setPixmap(swatches[i % 6]);
        auto *name = new QLabel(rows[i].categoryName, inner);
        // Styled and measured now, in this step, not all at once when the strip shows.
        name->ensurePolished();
        name->sizeHint();
        row->addWidget(square);
        row->addWidget(name);
        row->addSpacing(16);
    }
}

// Packs the entries to the left; entries added after this would land past the stretch.
void finishLegend(QScrollArea *strip)
{
    static_cast<QHBoxLayout *>(strip->widget()->layout())->addStretch(1);
}

// Each share is a total over the sum of all totals, clamped to 0..1, and 0 when the sum is not
// positive. The stable sort keeps the query's order among equal totals. The returned layout has no
// parent, and the caller must install it.
QVBoxLayout *paymentShares(const QList<TenderEntry> &entries, const QString &symbol, QWidget *parent)
{
    double grand = 0.0;
    for (const TenderEntry &e : entries)
        grand += e.total;
    QList<TenderEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TenderEntry &a, const TenderEntry &b) { return a.total > b.total; });
    auto *col = new QVBoxLayout;
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(16);
    for (const TenderEntry &e : sorted) {
        const double share = grand > 0 ? std::clamp(e.total / grand, 0.0, 1.0) : 0.0;
        auto *row = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        auto *mode = new QLabel(e.paymentMode, parent);
        QFont semi = mode->font();
        semi.setWeight(QFont::DemiBold);
        mode->setFont(semi);
        auto *figures =
            new QLabel(QString::number(e.count) + u" bills · "_s + formatCurrencyAmount(symbol, e.total), parent);
        figures->setStyleSheet(u"font-size: 13px; color: %1;"_s.arg(ThemeColors::midGrey.name()));
        top->addWidget(mode);
        top->addStretch(1);
        top->addWidget(figures);
        auto *bar = new QProgressBar(parent);
        bar->setObjectName(u"paymentShare"_s);
        bar->setRange(0, 1000);
        // A 0 to 1000 range keeps tenths of a percent: a 0.4567 share sets 457, and the label
        // below reads 45.7%.
        bar->setValue(int(std::lround(share * 1000)));
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        bar->setAccessibleName(e.paymentMode);
        auto *pct = new QLabel(QString::number(share * 100, 'f', 1) + u"% of sales"_s, parent);
        pct->setObjectName(u"paymentSharePercent"_s);
        pct->setStyleSheet(u"font-size: 11px;"_s);
        row->addLayout(top);
        row->addSpacing(8);
        row->addWidget(bar);
        row->addSpacing(4);
        row->addWidget(pct);
        col->addLayout(row);
    }
    return col;
}

} // namespace AnalyticsCards
