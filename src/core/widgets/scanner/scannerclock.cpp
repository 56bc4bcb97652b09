/*
 * Fills each unset function of a ScannerClock with a default and keeps those already set, so a
 * test can replace any one of them.
 */
#include "core/widgets/scanner/scannerclock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputEvent>
#include <QTimer>

ScannerClock ScannerClock::orDefaults(QObject *context) const
{
    ScannerClock clock = *this;
    if (!clock.now)
        clock.now = [] {
            // One static timer, started on first use, means every default clock counts from the
            // same start.
            static const QElapsedTimer steady = [] {
                QElapsedTimer timer;
                timer.start();
                return timer;
            }();
            return steady.elapsed();
        };
    if (!clock.wake)
        clock.wake = [context](qint64 ms, std::function<void()> due) {
            // A precise timer, since the gaps judged are tens of milliseconds.
            QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, context, std::move(due));
        };
    if (!clock.stamp)
        clock.stamp = [](const QInputEvent &event) { return qint64(event.timestamp()); };
    if (!clock.readWaiting)
        clock.readWaiting = [] { QGuiApplication::sync(); };
    return clock;
}
