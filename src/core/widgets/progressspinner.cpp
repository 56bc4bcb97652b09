/*
 * Draws a 270-degree arc with round caps that turns 6 degrees on each 16 ms tick, one turn in 60
 * ticks (about 960 ms). The timer runs only between showEvent and hideEvent, so a hidden spinner
 * costs nothing.
 */
#include "core/widgets/progressspinner.h"

#include <QPainter>
#include <QTimer>

ProgressSpinner::ProgressSpinner(int diameter, double strokeWidth, const QColor &color, QWidget *parent)
    : QWidget(parent), m_stroke(strokeWidth), m_color(color), m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void ProgressSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Half the stroke plus half a pixel keeps the pen inside the widget: a stroke of 3 gives an
    // inset of 2.
    const double inset = m_stroke / 2 + 0.5;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles are in sixteenths of a degree; a start that grows negative moves the arc clockwise.
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}
