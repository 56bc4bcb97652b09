#include "features/reports/presentation/charts/deferredchartview.h"

#include <QChart>
#include <QEvent>

DeferredChartView::DeferredChartView(QWidget *parent) : QChartView(parent)
{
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
    setChart(m_chart);
    if (empty != m_chart)
        delete empty;
}

bool DeferredChartView::eventFilter(QObject *watched, QEvent *event)
{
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
