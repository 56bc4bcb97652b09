#pragma once

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include "core/providers/notifier.h"

// A state holder that starts with a default and then publishes what it loaded once. whenLoaded lets
// an operation wait for that first load, so a change never works on the default by mistake.
template <class S> class LoadedStateNotifier : public StateNotifier<S>
{
public:
    explicit LoadedStateNotifier(S initial = S{}) : StateNotifier<S>(std::move(initial)) {}

    bool isLoaded() const { return m_loaded; }

    QCoro::Task<> whenLoaded()
    {
        // finishLoad publishes after marking the holder loaded, so one `changed` always follows.
        while (!m_loaded)
            co_await qCoro(static_cast<Notifier *>(this), &Notifier::changed);
    }

protected:
    void finishLoad(S value)
    {
        m_loaded = true;
        this->setState(std::move(value));
    }

private:
    bool m_loaded = false;
};
