/*
 * Scrolls a wrapped child vertically by animating the scroll bar's value. scrollBy clamps a target
 * and restarts a 100 ms OutCubic animation from the current value, and the animation's
 * valueChanged moves the bar. Wheel events and left-button drags on the viewport both go through
 * scrollBy.
 */
#include "core/widgets/dampedscrollview.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

DampedScrollView::DampedScrollView(QWidget *child, double wheelStep, QWidget *parent)
    : QScrollArea(parent), m_wheelStep(wheelStep), m_animation(new QVariantAnimation(this))
{
    setObjectName(u"dampedScrollView"_s);
    setWidget(child);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_animation->setDuration(100);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalScrollBar()->setValue(v.toInt()); });
}

void DampedScrollView::scrollBy(double d)
{
    QScrollBar *bar = verticalScrollBar();
    if (!widget())
        return;
    const int from = bar->value();
    // For example, value 100, d 40 and maximum 120 give a target of 120, not 140.
    m_target = std::clamp(int(std::lround(from + d)), bar->minimum(), bar->maximum());
    m_animation->stop();
    // The animation starts from the bar's current value, not the old target, so a step taken
    // mid-glide continues from where the content is.
    m_animation->setStartValue(from);
    m_animation->setEndValue(m_target);
    m_animation->start();
}

void DampedScrollView::wheelEvent(QWheelEvent *event)
{
    // One signal is one step whatever its size; a positive delta (content moving up) scrolls down.
    const int dy = event->pixelDelta().isNull() ? event->angleDelta().y() : event->pixelDelta().y();
    event->accept();
    if (dy == 0)
        return;
    // For example, a notch with angle delta -120 and a step of 80 scrolls 80 pixels down.
    scrollBy(dy < 0 ? m_wheelStep : -m_wheelStep);
}

bool DampedScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            m_dragLast = e->position();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_dragLast && (e->buttons() & Qt::LeftButton)) {
            const double dy = e->position().y() - m_dragLast->y();
            m_dragLast = e->position();
            // Dragging the pointer 10 pixels down scrolls by -15, so the content moves down with
            // the pointer.
            scrollBy(-1.5 * dy);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragLast.reset();
        break;
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Reported as handled, so the base scroll area does not also scroll by the wheel.
        return true;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}
