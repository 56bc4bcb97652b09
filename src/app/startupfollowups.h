#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/widgets/turnqueue.h"

class ProviderContainer;
class QTimer;
class QWidget;

// The start-up work that waits for a live window: the font warm-up, then, in idle turns of the UI
// thread, what the first screens would otherwise load in the middle of a frame, and the chart
// library's opening; the update check (and its dialog) 3 seconds and the automatic backup 8
// seconds after start(). All are dropped with the view they belong to.
class StartupFollowUps : public QObject
{
    Q_OBJECT
public:
    StartupFollowUps(ProviderContainer &container, QWidget *view);

    // Starts both delays; later calls do nothing.
    void start();

    // The two delays; tests shorten them.
    static void setDelays(int updateCheckMs, int backupMs);

private:
    void readyUiThread();
    QCoro::Task<> runUpdateCheck();
    void runBackupCheck();

    ProviderContainer &m_container;
    QWidget *m_view;
    QTimer *m_updateTimer;
    QTimer *m_backupTimer;
    bool m_started = false;
    // The UI thread's share of the warm-up, in turns it shares with the screens' building.
    TurnQueue m_turns{this};
};
