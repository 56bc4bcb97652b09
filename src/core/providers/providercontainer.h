#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BinaryMessenger;
class ProviderContainer;

// A named recipe for one shared service or state. Providers are declared once as globals; the
// values live in a ProviderContainer.
class ProviderBase
{
public:
    ProviderBase(QString name, bool autoDispose) : m_name(std::move(name)), m_autoDispose(autoDispose) {}
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    const QString &name() const { return m_name; }
    bool autoDispose() const { return m_autoDispose; }

private:
    QString m_name;
    bool m_autoDispose;
};

template <class T>
class Provider : public ProviderBase
{
public:
    using Create = std::function<std::shared_ptr<T>(ProviderContainer &)>;
    Provider(QString name, Create create, bool autoDispose = false)
        : ProviderBase(std::move(name), autoDispose), m_create(std::move(create))
    {
    }
    std::shared_ptr<T> create(ProviderContainer &c) const { return m_create(c); }

private:
    Create m_create;
};

// Holds the values of providers: created on first read, kept for the container's life unless
// auto-disposing (then kept while a watcher lives), dropped by invalidate. A provider that reads
// another while it is being created depends on it and is dropped with it.
class ProviderContainer : public QObject
{
    Q_OBJECT
public:
    // The messenger reaches the host's plug-ins; the platform facades' providers take it from here.
    explicit ProviderContainer(BinaryMessenger *messenger = nullptr, QObject *parent = nullptr);
    ~ProviderContainer() override;

    BinaryMessenger *messenger() const { return m_messenger; }

    template <class T>
    std::shared_ptr<T> read(const Provider<T> &p)
    {
        return std::static_pointer_cast<T>(obtain(p, nullptr, [&] { return createValue(p); }));
    }

    // Like read, and the watcher keeps an auto-disposing value alive until it is destroyed or
    // calls unwatch. Subscribe to `invalidated` to re-read after the value was dropped.
    template <class T>
    std::shared_ptr<T> watch(const Provider<T> &p, QObject *watcher)
    {
        return std::static_pointer_cast<T>(obtain(p, watcher, [&] { return createValue(p); }));
    }

    void unwatch(const ProviderBase &p, QObject *watcher);
    void invalidate(const ProviderBase &p);
    bool exists(const ProviderBase &p) const;

    template <class T>
    void overrideWith(const Provider<T> &p, std::shared_ptr<T> value)
    {
        m_overrides[&p] = [value](ProviderContainer &) { return std::static_pointer_cast<void>(value); };
        invalidate(p);
    }
    template <class T>
    void overrideWith(const Provider<T> &p, typename Provider<T>::Create create)
    {
        m_overrides[&p] = [create](ProviderContainer &c) { return std::static_pointer_cast<void>(create(c)); };
        invalidate(p);
    }

signals:
    // A value was dropped; the next read creates it afresh.
    void invalidated(const QString &name);
    // A value was created (on its first read, or the first after a drop), before that read returns.
    // It may come while another value is being created: a provider read in the slot then counts as
    // a dependency of that one, so a slot uses the value named and reads no other.
    void created(const QString &name);

private:
    struct Entry
    {
        std::shared_ptr<void> value;
        QSet<QObject *> watchers;
        QSet<const ProviderBase *> dependents;
    };

    template <class T>
    std::shared_ptr<void> createValue(const Provider<T> &p)
    {
        if (auto it = m_overrides.find(&p); it != m_overrides.end())
            return it.value()(*this);
        return std::static_pointer_cast<void>(p.create(*this));
    }

    std::shared_ptr<void> obtain(const ProviderBase &p, QObject *watcher,
                                 const std::function<std::shared_ptr<void>()> &create);
    void scheduleDisposeCheck(const ProviderBase *p);
    void removeWatcher(QObject *watcher);

    BinaryMessenger *m_messenger = nullptr;
    QHash<const ProviderBase *, Entry> m_entries;
    QHash<const ProviderBase *, std::function<std::shared_ptr<void>(ProviderContainer &)>> m_overrides;
    std::vector<const ProviderBase *> m_creating;
};
