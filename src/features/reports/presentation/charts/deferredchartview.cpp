#include "features/reports/presentation/charts/deferredchartview.h"

#include <QChart>
#include <QEvent>
#include <QGraphicsLayout>

DeferredChartView::DeferredChartView(QWidget *parent) : QChartView(parent)
{
    // The view's own empty chart is never shown: it need not lay itself out.
    chart()->installEventFilter(this);
}

DeferredChartView::~DeferredChartView()
{
    // A chart never taken is in no scene that would delete it.
    if (!m_attached)
        delete m_chart;
}

void DeferredChartView::setPendingChart(QChart *chart)
{
    m_chart = chart;
    // Laid out once, when taken at its size, not first at a size it never shows in.
    m_chart->installEventFilter(this);
}

void DeferredChartView::attachChart()
{
    if (m_attached || !m_chart)
        return;
    m_attached = true;
    // The chart lays itself out for the view's size as it is set: at the size of the place it is
    // made for, it need not lay out again when it takes that place.
    if (QWidget *place = parentWidget())
        resize(place->size());
    m_animations = m_chart->animationOptions();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    viewport()->installEventFilter(this);
    // The view starts with an empty chart of its own, which leaves the scene and is then nobody's.
    QChart *empty = chart();
    m_chart->removeEventFilter(this);
    setChart(m_chart);
    if (empty != m_chart)
        delete empty;
    // The layout requests held back meanwhile are answered now.
    if (QGraphicsLayout *layout = m_chart->layout())
        layout->activate();
}

bool DeferredChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched != viewport() && !m_attached)
        return true;
    if (watched == viewport() && event->type() == QEvent::Paint) {
        viewport()->removeEventFilter(this);
        // Drawn: from the next turn on, changes animate as the chart asks.
        QMetaObject::invokeMethod(
            this, [this] { m_chart->setAnimationOptions(m_animations); }, Qt::QueuedConnection);
    }
    return QChartView::eventFilter(watched, event);
}

void DeferredChartView::showEvent(QShowEvent *event)
{
    attachChart();
    QChartView::showEvent(event);
}
