#pragma once

#include <functional>
#include <memory>

#include "core/providers/providercontainer.h"

// A getter that reads the provider each time it is called, for a screen that keeps a value the
// container may drop and build again (the database, which a restore replaces).
template <class T>
std::function<std::shared_ptr<T>()> readerOf(ProviderContainer &container, const Provider<T> &provider)
{
    return [&container, &provider] { return container.read(provider); };
}

