#pragma once

#include <functional>

class QWidget;

// Runs `then` once, on the event loop's next turn after the widget's first paint, so that work
// meant to follow the first frame does not delay it. Dropped with the widget.
void whenFirstPainted(QWidget *widget, std::function<void()> then);

// Start-up measurement: when ZEMBIRA_STARTUP_PROBE is set, the application prints
// "zembira-first-frame" once the given widget has painted its first frame, then quits. The start-up
// benchmark runs the executable this way; an ordinary start is not affected.
class StartupProbe
{
public:
    static bool requested();
    static void watchFirstFrame(QWidget *widget);
};
