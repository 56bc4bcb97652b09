#include "core/widgets/turnqueue.h"

#include <algorithm>

TurnQueue::TurnQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TurnQueue::runStep);
}

void TurnQueue::add(std::function<void()> step, bool ahead)
{
    if (ahead)
        m_steps.insert(m_ahead++, std::move(step));
    else
        m_steps.enqueue(std::move(step));
    if (!m_timer.isActive())
        m_timer.start();
}

void TurnQueue::inParts(qsizetype count, qsizetype perTurn, std::function<void(qsizetype, qsizetype)> part,
                        std::function<bool()> current)
{
    for (qsizetype from = 0; from < count; from += perTurn) {
        const qsizetype to = std::min(count, from + perTurn);
        const bool ahead = true;
        add(
            [part, current, from, to] {
                if (current())
                    part(from, to);
            },
            ahead);
    }
}

void TurnQueue::runStep()
{
    if (m_steps.isEmpty())
        return;
    const std::function<void()> step = m_steps.dequeue();
    m_ahead = 0;
    step();
    m_ahead = 0;
    // The next step waits for a later turn, after the paints and input this one caused.
    if (!m_steps.isEmpty())
        m_timer.start();
}
