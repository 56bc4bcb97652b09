#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <type_traits>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

// Keeps a view subscribed to a provider: `onChange` runs after every change of a holder's state,
// and again when the value was dropped and created afresh. The watcher keeps an auto-disposing
// holder alive. Render from container.read(provider)->state().
template <class N>
void watchNotifier(ProviderContainer &container, const Provider<N> &provider, QObject *watcher,
                   std::function<void()> onChange)
{
    auto subscribe = [&container, &provider, watcher, onChange] {
        auto n = container.watch(provider, watcher);
        if constexpr (std::is_base_of_v<Notifier, N>)
            QObject::connect(static_cast<Notifier *>(n.get()), &Notifier::changed, watcher, onChange);
    };
    subscribe();
    QObject::connect(&container, &ProviderContainer::invalidated, watcher,
                     [&provider, watcher, subscribe, onChange](const QString &name) {
                         if (name != provider.name())
                             return;
                         // Not from inside the invalidation: the holder is created again afterwards.
                         QTimer::singleShot(0, watcher, [subscribe, onChange] {
                             subscribe();
                             onChange();
                         });
                     });
}
