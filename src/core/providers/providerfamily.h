#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "core/providers/providercontainer.h"

// Providers of one kind, one per key (a customer id): each member is an ordinary provider named
// "name(key)", created when first asked for and kept for the process like any provider value's
// recipe. Members are auto-disposing unless told otherwise.
template <class T, class Key = qint64> class ProviderFamily
{
public:
    using Create = std::function<std::shared_ptr<T>(ProviderContainer &, const Key &)>;
    ProviderFamily(QString name, Create create, bool autoDispose = true)
        : m_name(std::move(name)), m_create(std::move(create)), m_autoDispose(autoDispose)
    {
    }
    ProviderFamily(const ProviderFamily &) = delete;
    ProviderFamily &operator=(const ProviderFamily &) = delete;

    const Provider<T> &operator()(const Key &key) const
    {
        auto it = m_members.find(key);
        if (it == m_members.end()) {
            auto create = m_create;
            auto member = std::make_unique<Provider<T>>(
                m_name + QStringLiteral("(%1)").arg(key),
                [create, key](ProviderContainer &c) { return create(c, key); }, m_autoDispose);
            it = m_members.emplace(key, std::move(member)).first;
        }
        return *it->second;
    }

private:
    QString m_name;
    Create m_create;
    bool m_autoDispose;
    mutable std::map<Key, std::unique_ptr<Provider<T>>> m_members;
};
