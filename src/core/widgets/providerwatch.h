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

// One provider that a view works with, bound where the view is built, so the view holds this one
// value's handle rather than the container. For values that can be dropped and built again (a
// per-customer lookup, the dashboard's figures): the view always reaches the current one.
template <class N> class ProviderHandle
{
public:
    ProviderHandle(ProviderContainer &container, const Provider<N> &provider)
        : m_container(&container), m_provider(&provider)
    {
    }
    std::shared_ptr<N> read() const { return m_container->read(*m_provider); }
    // Like read; the watcher keeps an auto-disposing value alive.
    std::shared_ptr<N> watch(QObject *watcher) const { return m_container->watch(*m_provider, watcher); }
    // The watcher no longer keeps the value alive.
    void unwatch(QObject *watcher) const { m_container->unwatch(*m_provider, watcher); }
    // As watchNotifier.
    void onChange(QObject *watcher, std::function<void()> onChange) const
    {
        watchNotifier(*m_container, *m_provider, watcher, std::move(onChange));
    }
    // `then` runs after each time the value was dropped, once the dropping is over; it does not
    // keep the value alive.
    void onDropped(QObject *watcher, std::function<void()> then) const
    {
        const Provider<N> *provider = m_provider;
        QObject::connect(m_container, &ProviderContainer::invalidated, watcher,
                         [provider, watcher, then](const QString &name) {
                             if (name == provider->name())
                                 QTimer::singleShot(0, watcher, then);
                         });
    }
    // Drops the value: the next read builds it afresh.
    void invalidate() const { m_container->invalidate(*m_provider); }

private:
    ProviderContainer *m_container;
    const Provider<N> *m_provider;
};
