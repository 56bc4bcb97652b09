#pragma once

#include <QChart>
#include <QChartView>

#include "features/reports/presentation/deferredchart.h"

// A chart view that takes its chart in a later step than the one that made it: setting a chart
// lays it out and makes its items, which costs about as much as making the chart. Its owner calls
// attachChart() when it likes (the reports' cards and the dashboard do it in a turn of their own,
// knowing the view as a DeferredChart); a view shown before that takes its chart as it shows.
// The chart's first drawing is no change of it: it stands at once, and the chart's animations
// (changes of its data or size) start once it has been drawn.
class DeferredChartView : public QChartView, public DeferredChart
{
    Q_OBJECT
public:
    explicit DeferredChartView(QWidget *parent = nullptr);
    ~DeferredChartView() override;

    // The chart this view shows, taken or still waiting.
    QChart *ownChart() const { return m_chart; }
    // The chart the view is to show; it owns it from now on.
    void setPendingChart(QChart *chart);
    // Gives the view its chart, at the size of the place the view is made for.
    void attachChart() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QChart *m_chart = nullptr;
    bool m_attached = false;
    QChart::AnimationOptions m_animations;
};
