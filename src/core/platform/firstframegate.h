#pragma once

#include <QObject>

#include <functional>

#include "core/providers/providercontainer.h"

// Lets work that the application's first frame does not show wait until that frame is on screen.
// Such work slows the frame down even on another core: a child process started before it, for
// one, leaves every page of memory the window then writes to fault once. Start-up holds the gate
// until its first frame is painted; anywhere else it is open and the work runs at once.
class FirstFrameGate : public QObject
{
    Q_OBJECT
public:
    // Held until release(), or until the longest hold has passed should no frame come.
    void hold();
    void release();

    // Runs the work now when the gate is open, otherwise once it opens; dropped with the context.
    void whenOpen(QObject *context, std::function<void()> work);

signals:
    void opened();

private:
    static constexpr int kLongestHoldMs = 3000;
    bool m_held = false;
};

extern const Provider<FirstFrameGate> firstFrameGateProvider;
