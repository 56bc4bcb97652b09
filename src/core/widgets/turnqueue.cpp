#include "core/widgets/turnqueue.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {
// The turns of a thread's event loop as its queues share them: a pass of the loop runs the step of
// one queue only, so that two queues whose timers fall due together (a page still building while
// the next one builds) do not add their steps up into one long stall. A queue whose step would be
// the pass's second waits for the dispatcher's next wake-up.
struct SharedTurns
{
    quint64 pass = 0;
    quint64 passWithAStep = ~quint64(0);
    QList<QPointer<TurnQueue>> waiting;
    QPointer<QAbstractEventDispatcher> watched;
};

thread_local SharedTurns shared;

void watchPasses()
{
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    if (!dispatcher || shared.watched == dispatcher)
        return;
    shared.watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] {
        ++shared.pass;
        const QList<QPointer<TurnQueue>> waiting = std::exchange(shared.waiting, {});
        for (const QPointer<TurnQueue> &queue : waiting)
            if (queue)
                queue->stepInNextTurn();
    });
}
} // namespace

TurnQueue::TurnQueue(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TurnQueue::runStep);
}

void TurnQueue::add(std::function<void()> step, bool ahead)
{
    if (m_closed)
        return;
    if (ahead)
        m_steps.insert(m_ahead++, std::move(step));
    else
        m_steps.enqueue(std::move(step));
    stepInNextTurn();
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

void TurnQueue::clear()
{
    m_steps.clear();
    m_ahead = 0;
    m_timer.stop();
}

void TurnQueue::close()
{
    m_closed = true;
    clear();
}

void TurnQueue::takeThisTurn()
{
    watchPasses();
    shared.passWithAStep = shared.pass;
}

void TurnQueue::stepInNextTurn()
{
    if (!m_timer.isActive() && !m_steps.isEmpty())
        m_timer.start();
}

void TurnQueue::runStep()
{
    if (m_steps.isEmpty())
        return;
    watchPasses();
    if (shared.watched && shared.passWithAStep == shared.pass) {
        if (!shared.waiting.contains(this))
            shared.waiting.append(this);
        return;
    }
    shared.passWithAStep = shared.pass;
    const std::function<void()> step = m_steps.dequeue();
    m_ahead = 0;
    step();
    m_ahead = 0;
    // The next step waits for a later turn, after the paints and input this one caused.
    stepInNextTurn();
}
