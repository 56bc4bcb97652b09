#pragma once

#include "features/reports/presentation/analyticscards.h"

class AnalyticsLoader;

// The "Taxes & HSN" tab: the range's sales by HSN code and tax rate.
class TaxesTab
{
public:
    // Places the tab's card in a turn of its own.
    explicit TaxesTab(AnalyticsLoader &loader);
    // Starts the card's load for the loader's load.
    void start();

private:
    AnalyticsLoader &m_loader;
    AnalyticsCardSlot m_hsn;
};
