#pragma once

#include "features/reports/presentation/analyticscards.h"

class AnalyticsLoader;

// The "Inventory & Stock" tab: the stock's figure cards and the items at critical stock.
class InventoryTab
{
public:
    // Places the tab's card in a turn of its own.
    explicit InventoryTab(AnalyticsLoader &loader);
    // Starts the card's load.
    void start();

private:
    AnalyticsLoader &m_loader;
    AnalyticsCardSlot m_inventory;
};
