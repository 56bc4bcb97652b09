#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/database/records.h"
#include "features/reports/data/reportrows.h"
#include "features/reports/domain/reportdates.h"

class QLabel;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class ReportCard;
class ReportsRepository;

// One card's place on a tab: the widget that hosts it, its column, and the key of the load it shows.
// An object, so that a step queued for later holds a guard of it.
class AnalyticsCardSlot : public QObject
{
public:
    QWidget *host = nullptr;
    QVBoxLayout *layout = nullptr;
    QString key;
    // Told the error of a failed load after the card showed it, for the cards that show the same read.
    std::function<void(const QString &)> alsoFailed;
};

// The pieces the analytics tabs are made of: the two cards that combine reads, the tab pages and
// card places, and the widgets that show the figures.
namespace AnalyticsCards {

struct Summary
{
    double totalRevenue = 0.0;
    qint64 billCount = 0;
    double avgOrderValue = 0.0;
    QString topItem;
};

// From the range's totals and its items by revenue (the first is the top item), each read
// already under way.
QCoro::Task<Summary> summaryStats(QCoro::Task<RevenueAndCount> totals, QCoro::Task<QList<TopItemSalesRow>> topItems);

struct InventorySummary
{
    InventoryTotals totals;
    QList<Item> items;
};

QCoro::Task<InventorySummary> inventoryStats(ReportsRepository &reports);

// The five tabs with their pages empty; a page's scrolling column, with the screen's inner margin and
// closed by a stretch, is made the first time tabColumn asks for it.
void addTabPages(QTabWidget *tabs);
QVBoxLayout *tabColumn(QTabWidget *tabs, int tab);
// Makes the slot's host and column (its key and failure hook stay as they are); answers the host.
QWidget *makeSlot(AnalyticsCardSlot &slot, QWidget *parent, const QString &objectName);
// A titled card on a tab page whose body is one card slot.
ReportCard *slotCard(QWidget *page, const QString &title, const QString &cardName, AnalyticsCardSlot &slot,
                     const QString &slotName);
// The daily sales chart's card, with the label of its range in the title row.
ReportCard *dailySalesCard(QWidget *page, AnalyticsCardSlot &slot, QLabel *&rangeLabel);
// The categories' row: the ring's card with its legend under it, and the breakdown table's card.
QWidget *categoryRow(QWidget *page, AnalyticsCardSlot &ring, AnalyticsCardSlot &legend, AnalyticsCardSlot &table);
// The chart card's range, "Nov 16 – Dec 16" (empty before the first load).
QString rangeText(const ReportDateRange &range);
// One figure card: an icon in its tinted square, the title, and the value in large bold type
// (smaller for a text such as an item's name), in the accent colour or the theme's primary.
struct Figure
{
    QString title;
    QString icon;
    QString value;
    QString objectName;
    bool smallValue = false;
    QColor accent;
};
QWidget *kpiCard(const Figure &figure, bool dark);
// The height a grid of the four figure cards takes in `parent` (one row, or two in the compact
// layout), measured on a card made there for the purpose, in the look's fonts and style.
int figureGridHeight(bool compact, bool dark, QWidget *parent);
// Styles a hidden widget and its children and lays them out at the given width, at the height
// their layout asks for there: shown later at that width, it shows as it is, without a layout pass.
void layOutAt(QWidget *hidden, int width);
// A row of figure cards on a widget of its own: four columns, `wideSpacing` apart, or two columns
// 12 apart in the compact layout. The cards are added in order with addFigure; flowFigures puts
// them in the other layout's columns.
class FigureGrid : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The gap between the four columns, and whether the cards stand in the compact layout's two.
    int wideSpacing = 0;
    bool compact = false;
};
FigureGrid *figureGrid(bool compact, int wideSpacing, QWidget *parent);
void addFigure(FigureGrid *grid, QWidget *card);
void flowFigures(FigureGrid *grid, bool compact);

// The legend under the categories' ring (ReportCharts::categoryRing) is built in steps: an empty
// strip, the entries [from, to) added to it (each a square in its palette colour and the category
// name), and the strip closed once all are in.
QScrollArea *categoryLegendStrip(QWidget *parent);
void addLegendEntries(QScrollArea *strip, const QList<CategorySalesRow> &rows, qsizetype from, qsizetype to);
void finishLegend(QScrollArea *strip);
// Each payment mode's count, total and share of the sales, largest first.
QVBoxLayout *paymentShares(const QList<TenderEntry> &entries, const QString &symbol, QWidget *parent);

} // namespace AnalyticsCards
