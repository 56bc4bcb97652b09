#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

// Typed access to the key-value preference store of the preferences plug-in. The whole store is
// read once (ensureLoaded); getters then answer from that copy, and setters update the copy at once
// and write through to the plug-in. A getter of the wrong type answers nullopt.
class Preferences : public QObject
{
    Q_OBJECT
public:
    explicit Preferences(BinaryMessenger *messenger, QObject *parent = nullptr);

    QCoro::Task<> ensureLoaded();
    // Re-reads the store, e.g. after a restore replaced it.
    QCoro::Task<> reload();
    bool isLoaded() const { return m_loaded; }
    // The last read of the store failed: the getters answer from an empty copy, and the next
    // ensureLoaded asks the store again. Code that must not act on a missing value checks this.
    bool readFailed() const { return m_readFailed; }

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool containsKey(const QString &key) const { return m_values.contains(key); }
    // The store holds an entry for the key that it could not read and set aside: the value is not
    // missing, only unknown, until the key is set again.
    bool isUnreadable(const QString &key) const { return m_unreadable.contains(key); }
    QStringList keys() const { return m_values.keys(); }
    QVariantMap all() const { return m_values; }

    // Each returns false when the plug-in refused the write (the copy keeps the new value).
    QCoro::Task<bool> setBool(const QString &key, bool value);
    QCoro::Task<bool> setInt(const QString &key, qint64 value);
    QCoro::Task<bool> setDouble(const QString &key, double value);
    QCoro::Task<bool> setString(const QString &key, const QString &value);
    QCoro::Task<bool> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<bool> remove(const QString &key);
    QCoro::Task<bool> clear();

signals:
    void loaded();

private:
    QCoro::Task<bool> write(const QString &method, const QString &key, const QVariant &value);
    // One change of the copy: a key set (value) or removed (no value), or everything cleared.
    struct Change
    {
        QString key;
        std::optional<QVariant> value;
        bool clear = false;
    };
    // Applies a change to the copy, and remembers it while a read of the store is under way so that
    // the older answer of that read does not undo it.
    void change(Change c);
    void changeValue(const QString &key, const QVariant &value) { change(Change{key, value}); }
    void changeRemove(const QString &key) { change(Change{key, std::nullopt}); }
    void changeClear() { change(Change{QString(), std::nullopt, true}); }
    static void apply(QVariantMap &values, QSet<QString> &unreadable, const Change &c);

    MethodChannel m_channel;
    QVariantMap m_values;
    QSet<QString> m_unreadable;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_readFailed = false;
    // Counts the reads asked for; only the latest one's answer is kept.
    quint64 m_reads = 0;
    std::vector<Change> m_changesWhileLoading;
};

extern const Provider<Preferences> preferencesProvider;
