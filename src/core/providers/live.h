#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

// Keeps an object subscribed to a provider: `onChange` runs after every change of a holder's
// state, and again when the value was dropped and created afresh. The watcher keeps an
// auto-disposing holder alive. Render from container.read(provider)->state().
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

// A value that a restore or a release can replace (the database, the repositories on it, a
// printer, a per-customer lookup, the dashboard's figures): each call reads the current one, so a
// part never keeps one that was dropped. Bound to a provider where the part is built, it also lets a
// view watch the value (onChange, onDropped) without holding the container. Values that live for
// the whole run are passed as plain shared_ptr instead.
template <class T> class Live
{
public:
    Live() = default;
    // The provider's value as the container holds it at each call; drop() drops it there.
    Live(ProviderContainer &container, const Provider<T> &provider)
        : m_read([&container, &provider] { return container.read(provider); }),
          m_drop([&container, &provider] { container.invalidate(provider); }), m_container(&container),
          m_provider(&provider)
    {
    }
    // Any other way to reach the current value (a test's stand-in, a value read through another).
    // Such a value has no drops to tell of: a watcher hears only the changes of the value it read.
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Live> && std::is_invocable_r_v<std::shared_ptr<T>, F &>)
    Live(F read, std::function<void()> drop = {}) : m_read(std::move(read)), m_drop(std::move(drop))
    {
    }

    std::shared_ptr<T> operator()() const { return m_read(); }
    explicit operator bool() const { return bool(m_read); }
    // Drops the value where it is held; the next call builds it afresh.
    void drop() const
    {
        if (m_drop)
            m_drop();
    }

    // Like a call; the watcher keeps an auto-disposing value alive.
    std::shared_ptr<T> watch(QObject *watcher) const
    {
        return m_container ? m_container->watch(*m_provider, watcher) : m_read();
    }
    // The watcher no longer keeps the value alive.
    void unwatch(QObject *watcher) const
    {
        if (m_container)
            m_container->unwatch(*m_provider, watcher);
    }
    // As watchNotifier.
    void onChange(QObject *watcher, std::function<void()> onChange) const
    {
        if (m_container) {
            watchNotifier(*m_container, *m_provider, watcher, std::move(onChange));
        } else if constexpr (std::is_base_of_v<Notifier, T>) {
            const std::shared_ptr<T> value = m_read();
            if (value)
                QObject::connect(static_cast<Notifier *>(value.get()), &Notifier::changed, watcher,
                                 std::move(onChange));
        }
    }
    // `then` runs after each time the value was dropped, once the dropping is over; it does not
    // keep the value alive.
    void onDropped(QObject *watcher, std::function<void()> then) const
    {
        if (!m_container)
            return;
        const Provider<T> *provider = m_provider;
        QObject::connect(m_container, &ProviderContainer::invalidated, watcher,
                         [provider, watcher, then](const QString &name) {
                             if (name == provider->name())
                                 QTimer::singleShot(0, watcher, then);
                         });
    }

private:
    std::function<std::shared_ptr<T>()> m_read;
    std::function<void()> m_drop;
    // Set when bound to a provider: what the watching verbs subscribe to.
    ProviderContainer *m_container = nullptr;
    const Provider<T> *m_provider = nullptr;
};
