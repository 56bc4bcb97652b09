#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include "core/database/records.h"
#include "core/database/reportrows.h"

class AppDatabase;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class ReportCard;

// One card's place on a tab: the widget that hosts it, its column, and the key of the load it shows.
struct AnalyticsCardSlot
{
    QWidget *host = nullptr;
    QVBoxLayout *layout = nullptr;
    QString key;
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

QCoro::Task<InventorySummary> inventoryStats(AppDatabase &db);

// One tab's page: a scrolling column with the screen's inner margin.
QVBoxLayout *scrollPage(QTabWidget *tabs, const QString &title, const QString &objectName);
AnalyticsCardSlot makeSlot(QWidget *parent, const QString &objectName);
// A titled card on a tab page whose body is one card slot.
ReportCard *slotCard(QWidget *page, const QString &title, const QString &cardName, AnalyticsCardSlot &slot,
                     const QString &slotName);
QWidget *kpiCard(const QString &title, const QString &icon, const QString &value, bool smallValue, bool dark,
                 const QString &objectName, const QColor &accent = QColor());

// The legend under the categories' ring (ReportCharts::categoryRing) is built in steps: an empty
// strip, the entries [from, to) added to it (each a square in its palette colour and the category
// name), and the strip closed once all are in.
QScrollArea *categoryLegendStrip(QWidget *parent);
void addLegendEntries(QScrollArea *strip, const QList<QVariantMap> &rows, qsizetype from, qsizetype to);
void finishLegend(QScrollArea *strip);
// Each payment mode's count, total and share of the sales, largest first.
QVBoxLayout *paymentShares(const QList<TenderEntry> &entries, const QString &symbol, QWidget *parent);

} // namespace AnalyticsCards
