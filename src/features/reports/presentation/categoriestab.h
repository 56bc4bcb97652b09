#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "features/reports/presentation/analyticscards.h"

class AnalyticsLoader;
struct AnalyticsLoad;
class QScrollArea;

// The "Categories" tab: the categories' revenue as a ring with its legend, and as a table. One read
// feeds the three; each keeps its own key.
class CategoriesTab
{
public:
    // Places the tab's cards in a turn of their own.
    explicit CategoriesTab(AnalyticsLoader &loader);
    // Starts the read for the loader's load.
    void start();

private:
    // A category legend on its way in, built over several turns.
    struct LegendBuild
    {
        QString key;
        QList<CategorySalesRow> rows;
        qsizetype done = 0;
        QPointer<QScrollArea> strip;
    };
    void buildLegend(std::shared_ptr<LegendBuild> legend);
    // The ring in turns of its own: made beside the waiting card, then its chart, then its place.
    void showRing(const AnalyticsLoad &load, const QList<CategorySalesRow> &rows);

    AnalyticsLoader &m_loader;
    AnalyticsCardSlot m_table, m_pie, m_legend;
};
