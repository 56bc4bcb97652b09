#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/widgets/scanner/scannerlistener.h"

// A clock for the wedge scanner's listener that moves only when the test moves it: the wakes the
// listener asks for run as the clock passes their time, in time order, so no test waits for a timer.
// An input event is stamped with the time it was typed: `lag` ms before the clock's time, at which
// the listener reads it (none unless the test says the application reads its input late). Input
// typed while the application is busy waits, typed but not read, until the listener asks for what
// is waiting or the test lets the application read it.
struct ManualScannerClock
{
    qint64 now = 0;
    qint64 lag = 0;

    // The listener's clock; it keeps this one alive.
    static ScannerListener::Clock of(const std::shared_ptr<ManualScannerClock> &clock)
    {
        return {[clock] { return clock->now; },
                [clock](qint64 ms, std::function<void()> due) {
                    clock->m_wakes.push_back({clock->now + ms, std::move(due)});
                },
                [clock](const QInputEvent &) { return clock->now - clock->lag; }, [clock] { clock->readWaiting(); }};
    }

    // Moves the clock `ms` ahead, running each wake on the way at its own time.
    void advance(qint64 ms)
    {
        const qint64 until = now + ms;
        for (;;) {
            const auto next = std::min_element(m_wakes.begin(), m_wakes.end(),
                                               [](const Wake &a, const Wake &b) { return a.at < b.at; });
            if (next == m_wakes.end() || next->at > until)
                break;
            now = std::max(now, next->at);
            const std::function<void()> due = std::move(next->due);
            m_wakes.erase(next);
            due();
        }
        now = until;
    }

    // Input typed at `typedAt` that the application has not read yet: `send` delivers it, stamped
    // with that time, once it is read.
    void typedUnread(qint64 typedAt, std::function<void()> send) { m_waiting.push_back({typedAt, std::move(send)}); }
    // The application reads the input waiting, in the order it was typed, now.
    void readWaiting()
    {
        while (!m_waiting.empty()) {
            const Typed typed = std::move(m_waiting.front());
            m_waiting.pop_front();
            const qint64 readLate = lag;
            lag = now - typed.at;
            typed.send();
            lag = readLate;
        }
    }
    bool hasWaiting() const { return !m_waiting.empty(); }

private:
    struct Wake
    {
        qint64 at;
        std::function<void()> due;
    };
    struct Typed
    {
        qint64 at;
        std::function<void()> send;
    };
    std::vector<Wake> m_wakes;
    std::deque<Typed> m_waiting;
};
