#pragma once

#include "features/reports/presentation/analyticscards.h"

class AnalyticsLoader;

// The "Payments & Items" tab: each payment mode's share of the sales, and the top selling items.
class PaymentsTab
{
public:
    // Places the tab's cards, each in a turn of its own.
    explicit PaymentsTab(AnalyticsLoader &loader);
    // Starts the cards' loads for the loader's load.
    void start();

private:
    AnalyticsLoader &m_loader;
    AnalyticsCardSlot m_payments, m_topItems;
};
