#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/providers/providercontainer.h"

// A value that a restore or a release can replace (the database, the repositories on it, a
// printer): each call reads the current one, so a part never keeps one that was dropped. Values that
// live for the whole run are passed as plain shared_ptr instead.
template <class T> class Live
{
public:
    Live() = default;
    // The provider's value as the container holds it at each call; drop() drops it there.
    Live(ProviderContainer &container, const Provider<T> &provider)
        : m_read([&container, &provider] { return container.read(provider); }),
          m_drop([&container, &provider] { container.invalidate(provider); })
    {
    }
    // Any other way to reach the current value (a test's stand-in, a value read through another).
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

private:
    std::function<std::shared_ptr<T>()> m_read;
    std::function<void()> m_drop;
};
