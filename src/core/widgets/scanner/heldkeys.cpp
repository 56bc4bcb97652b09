#include "core/widgets/scanner/heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

HeldKeys::HeldKeys(ScannerClock clock, std::function<qint64()> lastKeyRead,
                   std::function<bool(const QWidget *control)> dropsFor, QObject *parent)
    : QObject(parent), m_clock(std::move(clock)), m_lastKeyRead(std::move(lastKeyRead)), m_dropsFor(std::move(dropsFor))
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

void HeldKeys::wakeAfterTheGap()
{
    wakeAt(m_lastKeyRead() + ScannerTiming::gapMs + 1);
}

void HeldKeys::wakeAt(qint64 due)
{
    QPointer<HeldKeys> self(this);
    const quint64 wake = ++m_wakes;
    m_clock.wake(std::max<qint64>(due - m_clock.now(), 1), [self, wake, due] {
        // A later key asked for a later wake.
        if (!self || wake != self->m_wakes || self->m_held.empty())
            return;
        const qint64 now = self->m_clock.now();
        if (now - due > ScannerTiming::paceMs)
            self->wakeAt(now + ScannerTiming::paceMs);
        else if (now - self->m_lastKeyRead() > ScannerTiming::gapMs)
            self->release();
        else
            self->wakeAfterTheGap(); // the timer came early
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
