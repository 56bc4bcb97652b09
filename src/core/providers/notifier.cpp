/*
 * Waits for a loadable holder's first load, or returns at once if it is already loaded.
 */
#include "core/providers/notifier.h"

#include <qcoro/qcorosignal.h>

QCoro::Task<> LoadableNotifier::whenLoaded()
{
    if (!m_loaded)
        co_await qCoro(this, &LoadableNotifier::loadFinished);
}
