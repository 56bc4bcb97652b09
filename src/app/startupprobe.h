#pragma once

class QWidget;

// Start-up measurement: when ZEMBIRA_STARTUP_PROBE is set, the application prints
// "zembira-first-frame" once the given widget has painted its first frame, then quits. The start-up
// benchmark runs the executable this way; an ordinary start is not affected.
class StartupProbe
{
public:
    static bool requested();
    static void watchFirstFrame(QWidget *widget);
};
