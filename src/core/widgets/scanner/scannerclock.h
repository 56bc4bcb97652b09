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
// Where a person's Enter means something of its own (over a page or dialog, in an entry line that
// asks for a quantity), a burst ended by Enter is a scanner's code when its keys came, from the first
// to the Enter, on average within this of each other: a scanner set to 40 ms a key, or one that sends
// its keys in batches, still is, and a person typing 50 ms a key or slower is not. Between the two it
// leans to a scan: a person's keys taken for a code are said and typed again, while a code taken for
// typing would be paid with.
inline constexpr qint64 rateMs = 45;
// There a burst that came slower than that rate so far is judged a person's after this many
// intervals or this long after its first key, whichever comes first, so that a person sees their
// keys in their field well within a quarter of a second.
inline constexpr int trialIntervals = 3;
inline constexpr qint64 trialMs = 200;
} // namespace ScannerTiming

// The wedge scanner listener's time: `now` gives milliseconds of a steady clock, `wake(ms, due)`
// calls `due` once `ms` of them have passed, `stamp` gives when an input event was typed, tapped or
// touched (0 when it has no time of its own), and `readWaiting` hands the listener the input the
// application has been sent but not read yet, so that a judgement made next knows every key typed
// before it. Without a `now` the steady clock is read, without a `wake` a precise timer serves,
// without a `stamp` the event's own time stamp is read, and without a `readWaiting` the window
// system is asked for a round trip, whose answer comes after every input it sent before, and the
// events that came meanwhile are handled. A test gives a clock it moves by hand.
struct ScannerClock
{
    std::function<qint64()> now;
    std::function<void(qint64 ms, std::function<void()> due)> wake;
    std::function<qint64(const QInputEvent &)> stamp;
    std::function<void()> readWaiting;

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
