#pragma once

#include <QtGlobal>

#include <functional>

class QInputEvent;
class QObject;

namespace ScannerTiming {
// Keys that follow each other within this are one burst; a longer gap ends it.
inline constexpr qint64 gapMs = 100;
// Keys that each come within this of the one before are a scanner's; a person's come slower.
// It stays below the 40 ms a quick cashier's keys can come apart, and above the few milliseconds a
// scanner takes for a key, with room for a busy machine.
inline constexpr qint64 paceMs = 30;
} // namespace ScannerTiming

// The wedge scanner listener's time: `now` gives milliseconds of a steady clock, `wake(ms, due)`
// calls `due` once `ms` of them have passed, and `stamp` gives when an input event was typed,
// tapped or touched (0 when it has no time of its own). Without a `now` the steady clock is read,
// without a `wake` a precise timer serves, without a `stamp` the event's own time stamp is read; a
// test gives a clock it moves by hand.
struct ScannerClock
{
    std::function<qint64()> now;
    std::function<void(qint64 ms, std::function<void()> due)> wake;
    std::function<qint64(const QInputEvent &)> stamp;

    // This clock with the defaults where it has none; a timer's wake comes while `context` lives.
    ScannerClock orDefaults(QObject *context) const;
};

// When an input came: its own time stamp (0 for none) and the clock's time when it was read. An
// application busy for a moment reads the keys typed meanwhile together, late; their stamps still
// tell how far apart they were typed.
struct ScannerMoment
{
    qint64 stamp = 0;
    qint64 read = 0;
};

// How long after `from` the input `to` came: by their stamps when both have one and the later one
// is not earlier (a stamp counts milliseconds in 32 bits and wraps), else by when they were read.
inline qint64 msBetween(const ScannerMoment &from, const ScannerMoment &to)
{
    if (from.stamp != 0 && to.stamp != 0 && to.stamp >= from.stamp)
        return to.stamp - from.stamp;
    return to.read - from.read;
}
