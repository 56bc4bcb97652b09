#include "features/reports/presentation/deferredchart.h"

// Defined here, in App, so that App and the charts module share one type for the interface.
DeferredChart::~DeferredChart() = default;
