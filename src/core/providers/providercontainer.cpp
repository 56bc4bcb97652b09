/*
 * Stores provider values in a hash keyed by the provider's address. Each entry records its value,
 * its watchers and the providers that read it while they were being created. obtain keeps a
 * creation stack, so nested reads register the outer provider as a dependent and cycles are
 * refused. invalidate drops a value, drops its dependents in turn and emits invalidated.
 * Auto-disposing values with no watchers or dependents are dropped by a check queued for a later
 * event-loop turn.
 */
#include "core/providers/providercontainer.h"

#include <QTimer>

#include <stdexcept>

ProviderContainer::ProviderContainer(BinaryMessenger *messenger, QObject *parent)
    : QObject(parent), m_messenger(messenger)
{
}

ProviderContainer::~ProviderContainer()
{
    // The container may watch through itself; its own destroyed() comes from ~QObject, after the
    // entries are gone, and must not reach removeWatcher.
    disconnect(this, &QObject::destroyed, this, nullptr);
    // Values may refer to each other; drop them before the container's members go.
    auto entries = std::move(m_entries);
    entries.clear();
}

std::shared_ptr<void> ProviderContainer::obtain(const ProviderBase &p, QObject *watcher,
                                                const std::function<std::shared_ptr<void>()> &create)
{
    // While another provider is being created, the one on top of the stack is the reader. It is
    // recorded as a dependent before the lookup, so an existing value gains it too.
    if (!m_creating.empty()) {
        const ProviderBase *parent = m_creating.back();
        if (parent == &p)
            throw std::logic_error("provider reads itself: " + p.name().toStdString());
        m_entries[&p].dependents.insert(parent);
    }

    auto it = m_entries.find(&p);
    // An entry may exist without a value, either left by invalidate or made only to hold
    // dependents; both cases create the value.
    if (it == m_entries.end() || !it->value) {
        for (const ProviderBase *c : m_creating)
            if (c == &p)
                throw std::logic_error("provider cycle at " + p.name().toStdString());
        m_creating.push_back(&p);
        std::shared_ptr<void> value;
        try {
            value = create();
        } catch (...) {
            m_creating.pop_back();
            throw;
        }
        m_creating.pop_back();
        m_entries[&p].value = value;
        emit created(p.name());
        // The lookup is repeated because create may have inserted other entries into the hash,
        // which invalidates the iterator.
        it = m_entries.find(&p);
    }

    if (watcher && !it->watchers.contains(watcher)) {
        it->watchers.insert(watcher);
        connect(watcher, &QObject::destroyed, this, [this, watcher] { removeWatcher(watcher); });
    } else if (!watcher && p.autoDispose() && it->watchers.isEmpty() && m_creating.empty()) {
        scheduleDisposeCheck(&p);
    }
    return it->value;
}

void ProviderContainer::scheduleDisposeCheck(const ProviderBase *p)
{
    QTimer::singleShot(0, this, [this, p] {
        auto it = m_entries.find(p);
        // The conditions are checked again when the timer fires, so a watcher or dependent added
        // meanwhile keeps the value.
        if (it != m_entries.end() && it->value && it->watchers.isEmpty() && it->dependents.isEmpty())
            invalidate(*p);
    });
}

void ProviderContainer::removeWatcher(QObject *watcher)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->watchers.remove(watcher) && it->watchers.isEmpty())
            if (it.key()->autoDispose())
                scheduleDisposeCheck(it.key());
    }
}

void ProviderContainer::unwatch(const ProviderBase &p, QObject *watcher)
{
    auto it = m_entries.find(&p);
    if (it == m_entries.end())
        return;
    it->watchers.remove(watcher);
    if (it->watchers.isEmpty() && p.autoDispose())
        scheduleDisposeCheck(&p);
}

void ProviderContainer::invalidate(const ProviderBase &p)
{
    auto it = m_entries.find(&p);
    if (it == m_entries.end() || !it->value)
        return;
    // Dependents are copied first, because the recursive invalidations below modify the hash.
    const QSet<const ProviderBase *> dependents = it->dependents;
    std::shared_ptr<void> dropped = std::move(it->value);
    it->value.reset();
    it->dependents.clear();
    // What this value read no longer has it as a dependent: an auto-disposing provider that only
    // it kept alive may go now (a new value registers again when it is created).
    for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
        if (e->dependents.remove(&p) && e.key()->autoDispose() && e->value && e->watchers.isEmpty() &&
            e->dependents.isEmpty())
            scheduleDisposeCheck(e.key());
    }
    for (const ProviderBase *d : dependents)
        invalidate(*d);
    emit invalidated(p.name());
    // The container's reference is released only after invalidated is emitted, so slots run while
    // the old value still exists.
    dropped.reset();
}

bool ProviderContainer::exists(const ProviderBase &p) const
{
    auto it = m_entries.constFind(&p);
    return it != m_entries.constEnd() && it->value;
}
