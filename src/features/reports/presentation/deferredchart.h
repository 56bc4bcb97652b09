#pragma once

// A chart view that takes its chart in a later step than the one that made it (laying a chart out
// costs about as much as making it): its owner gives it the chart when it likes, and a view shown
// before that takes it as it shows. The reports' charts are such views.
class DeferredChart
{
public:
    virtual ~DeferredChart();
    // Gives the view its chart, at the size of the place the view is made for; once.
    virtual void attachChart() = 0;
};
