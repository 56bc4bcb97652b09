#pragma once

#include "features/reports/presentation/analyticscards.h"

class AnalyticsLoader;
class QLabel;

// The "Overview & Sales" tab: the summary's figure cards, the daily sales chart and the range's
// recent bills.
class OverviewTab
{
public:
    // Places the tab's cards, each in a turn of its own.
    explicit OverviewTab(AnalyticsLoader &loader);
    // Starts the cards' loads for the loader's load.
    void start();
    // The chart card's range label shows the loader's range.
    void showRange();

private:
    AnalyticsLoader &m_loader;
    AnalyticsCardSlot m_summary, m_dailySales, m_bills;
    QLabel *m_chartRangeLabel = nullptr;
};
