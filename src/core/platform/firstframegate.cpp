/*
 * Implements the gate with one held flag. hold sets the flag and arms a timer that releases the
 * gate after kLongestHoldMs. release clears the flag and emits opened. whenOpen either runs the
 * work at once or attaches it as a single-shot connection to opened.
 */
#include "core/platform/firstframegate.h"

#include <QTimer>

const Provider<FirstFrameGate> firstFrameGateProvider(QStringLiteral("firstFrameGateProvider"),
                                                      [](ProviderContainer &) {
                                                          return std::make_shared<FirstFrameGate>();
                                                      });

void FirstFrameGate::hold()
{
    // A second hold neither restarts nor adds a timer. The first timer still fires after 3000 ms,
    // and its release does nothing if release already ran.
    if (m_held)
        return;
    m_held = true;
    QTimer::singleShot(kLongestHoldMs, this, &FirstFrameGate::release);
}

void FirstFrameGate::release()
{
    if (!m_held)
        return;
    m_held = false;
    emit opened();
}

void FirstFrameGate::whenOpen(QObject *context, std::function<void()> work)
{
    if (!m_held) {
        work();
        return;
    }
    connect(this, &FirstFrameGate::opened, context, std::move(work), Qt::SingleShotConnection);
}
