/*
 * Detects a widget's first delivered paint with a one-shot event filter. When the probe
 * environment variable is set, that moment is used to print a marker line, flush it and quit with
 * code 0.
 */
#include "app/startupprobe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
// Runs a function once, after the first paint of the widget it watches has been delivered.
class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWidget *widget, std::function<void()> then) : QObject(widget), m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // std::exchange empties m_then on the first paint, so any further paint that arrives
        // before deleteLater takes effect does nothing.
        if (event->type() == QEvent::Paint && m_then) {
            // After this paint has been delivered.
            QTimer::singleShot(0, parent(), std::exchange(m_then, nullptr));
            deleteLater();
        }
        // The event is never consumed; the paint proceeds normally.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_then;
};
} // namespace

void whenFirstPainted(QWidget *widget, std::function<void()> then)
{
    widget->installEventFilter(new FirstPaintFilter(widget, std::move(then)));
}

bool StartupProbe::requested()
{
    return qEnvironmentVariableIsSet("ZEMBIRA_STARTUP_PROBE");
}

void StartupProbe::watchFirstFrame(QWidget *widget)
{
    if (!requested() || !widget)
        return;
    whenFirstPainted(widget, [] {
        std::fputs("zembira-first-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
