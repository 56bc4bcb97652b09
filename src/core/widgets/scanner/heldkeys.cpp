#include "core/widgets/scanner/heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

HeldKeys::HeldKeys(ScannerClock clock, std::function<bool(const QWidget *control)> dropsFor, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_dropsFor(std::move(dropsFor))
{
}

HeldKeys::~HeldKeys() = default;

void HeldKeys::hold(QPointer<QWidget> control, const QKeyEvent &event)
{
    m_held.push_back({std::move(control), std::unique_ptr<QKeyEvent>(event.clone())});
}

bool HeldKeys::holdReleaseOf(const QKeyEvent &release)
{
    const auto press = std::find_if(m_held.begin(), m_held.end(), [&release](const HeldKey &held) {
        return held.event->type() == QEvent::KeyPress && held.event->key() == release.key();
    });
    if (press == m_held.end())
        return false;
    hold(press->control, release);
    return true;
}

void HeldKeys::wakeAt(qint64 due, std::function<void()> judge)
{
    wakeAt(due, std::move(judge), false);
}

void HeldKeys::wakeAt(qint64 due, std::function<void()> judge, bool again)
{
    QPointer<HeldKeys> self(this);
    const quint64 wake = ++m_wakes;
    // Whether a later key asked for a later wake, or the keys were handed over or dropped meanwhile.
    const auto stale = [self, wake] { return !self || wake != self->m_wakes || self->m_held.empty(); };
    m_clock.wake(std::max<qint64>(due - m_clock.now(), 1), [self, stale, due, again, judge = std::move(judge)] {
        if (stale())
            return;
        const qint64 late = self->m_clock.now() - due;
        self->m_clock.readWaiting();
        if (stale())
            return;
        // Once: a machine that keeps every timer late still gets its keys.
        if (late > ScannerTiming::paceMs && !again)
            self->wakeAt(self->m_clock.now() + ScannerTiming::paceMs, judge, true);
        else
            judge();
    });
}

void HeldKeys::drop()
{
    m_held.clear();
}

void HeldKeys::release()
{
    // Taken first: a control acting on a key may run an event loop, and keys typed meanwhile start
    // a burst of their own.
    const std::vector<HeldKey> held = std::exchange(m_held, {});
    for (const HeldKey &key : held) {
        // Asked for each key: one may bring up a cover itself.
        if (key.control && !m_dropsFor(key.control))
            QCoreApplication::sendEvent(key.control, key.event.get());
    }
}
