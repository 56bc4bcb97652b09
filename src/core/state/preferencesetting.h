#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

#include "core/providers/notifier.h"
#include "core/state/enumnames.h"
#include "core/state/prefwrite.h"

class Preferences;

// A setting's key in the preference store and the value it has while missing or unreadable.
// Each area declares its keys once, beside the code that owns them.
template <class T>
struct PreferenceKey
{
    QString name;
    T defaultValue;

    // Where only the key's text is wanted (a raw preference read, a test's stored value).
    operator const QString &() const { return name; }
};

// Whether a change is stored before it is shown, or shown at once and stored after.
enum class WriteOrder { writeThenPublish, publishThenWrite };
// What a refused write does: logged (the change is still shown); raised to the caller as
// PreferenceWriteError (a write-then-publish change is then not shown); or raised after the store's
// copy got back what it held, for a setting that other code reads from the store itself.
enum class OnWriteFailure { log, raise, restoreAndRaise };
// What the first load does with a missing key: leave it missing (the default stands in), or store
// the default, for readers of the store that have no default of their own.
enum class WhenMissing { keepMissing, storeDefault };

// The forms a setting takes in the store.
using StoredPreference = std::variant<bool, qint64, QString>;

// How a setting's value is kept in the store: flags, whole numbers and texts as they are, an int as
// a whole number (a stored one beyond int's range is clamped into it), an enumeration by member name
// (an unknown name reads as none, so the default).
template <class T> struct PreferenceCodec;

template <> struct PreferenceCodec<bool>
{
    using Stored = bool;
    static bool encode(bool value) { return value; }
    static std::optional<bool> decode(bool stored) { return stored; }
};

template <> struct PreferenceCodec<qint64>
{
    using Stored = qint64;
    static qint64 encode(qint64 value) { return value; }
    static std::optional<qint64> decode(qint64 stored) { return stored; }
};

template <> struct PreferenceCodec<int>
{
    using Stored = qint64;
    static qint64 encode(int value) { return value; }
    static std::optional<int> decode(qint64 stored) { return int(std::clamp<qint64>(stored, INT_MIN, INT_MAX)); }
};

template <> struct PreferenceCodec<QString>
{
    using Stored = QString;
    static QString encode(const QString &value) { return value; }
    static std::optional<QString> decode(const QString &stored) { return stored; }
};

template <NamedEnum E> struct PreferenceCodec<E>
{
    using Stored = QString;
    static QString encode(E value) { return toName(value); }
    static std::optional<E> decode(const QString &stored) { return fromName<E>(stored); }
};

// The store side of every typed setting: loading, reading and writing one key in its stored form.
// Failures are logged with the key; none of these throws.
class PreferenceIo
{
public:
    // Loads the store and reads the key in the form of `like`: none when it is missing, held in
    // another form, or the store could not be read. With `storeWhenMissing`, a missing key first
    // gets `like` written.
    static QCoro::Task<std::optional<StoredPreference>> load(std::shared_ptr<Preferences> prefs, QString key,
                                                             StoredPreference like, bool storeWhenMissing);
    // Loads the store before a write; false when it could not be read.
    static QCoro::Task<bool> readyToWrite(std::shared_ptr<Preferences> prefs, QString key);
    // The key's value in the form of `like`, from the loaded store.
    static std::optional<StoredPreference> read(const std::shared_ptr<Preferences> &prefs, const QString &key,
                                                const StoredPreference &like);
    // False when the store refused the write or it failed.
    static QCoro::Task<bool> write(std::shared_ptr<Preferences> prefs, QString key, StoredPreference value);
    // Puts back what `read` gave before a refused write: that value, or no entry at all.
    static QCoro::Task<> restore(std::shared_ptr<Preferences> prefs, QString key,
                                 std::optional<StoredPreference> previous);
    static void logNotStored(const QString &key);
};

// One typed setting of the preference store: the default until the stored value has loaded (or
// when it is missing or unreadable), then the stored value. Setting it writes and publishes in the
// order it was made with, and meets a refused write as it was made to.
template <class T>
class PreferenceSetting : public LoadedStateNotifier<T>
{
    using Codec = PreferenceCodec<T>;

public:
    PreferenceSetting(std::shared_ptr<Preferences> prefs, PreferenceKey<T> key, WriteOrder order,
                      OnWriteFailure onFailure = OnWriteFailure::log,
                      WhenMissing whenMissing = WhenMissing::keepMissing)
        : LoadedStateNotifier<T>(key.defaultValue), m_prefs(std::move(prefs)), m_key(std::move(key)), m_order(order),
          m_onFailure(onFailure)
    {
        load(QPointer<PreferenceSetting<T>>(this), m_prefs, m_key, whenMissing);
    }

    const PreferenceKey<T> &key() const { return m_key; }

    // With publish-then-write, the value stored is the one held when the write starts, so a quick
    // second change is never overwritten by the first.
    QCoro::Task<> set(T value)
    {
        // Everything the write needs is copied first: the holder may be dropped while it waits.
        QPointer<PreferenceSetting<T>> self(this);
        const std::shared_ptr<Preferences> prefs = m_prefs;
        const QString name = m_key.name;
        const WriteOrder order = m_order;
        const OnWriteFailure onFailure = m_onFailure;
        if (order == WriteOrder::publishThenWrite)
            this->setState(value);

        bool written = false;
        std::optional<StoredPreference> previous;
        const bool ready = co_await PreferenceIo::readyToWrite(prefs, name);
        if (ready) {
            const StoredPreference like{typename Codec::Stored{}};
            if (onFailure == OnWriteFailure::restoreAndRaise)
                previous = PreferenceIo::read(prefs, name, like);
            const T toStore = (order == WriteOrder::publishThenWrite && self) ? self->state() : value;
            const StoredPreference stored{Codec::encode(toStore)};
            written = co_await PreferenceIo::write(prefs, name, stored);
        }
        if (!written) {
            if (onFailure == OnWriteFailure::log) {
                PreferenceIo::logNotStored(name);
            } else {
                if (onFailure == OnWriteFailure::restoreAndRaise && ready)
                    co_await PreferenceIo::restore(prefs, name, previous);
                throw PreferenceWriteError(name);
            }
        }
        if (order == WriteOrder::writeThenPublish && self)
            self->setState(std::move(value));
    }

private:
    // The first load keeps the store, never the holder: a holder dropped while the store loads (a
    // restore drops them all) is not touched afterwards.
    static QCoro::Task<> load(QPointer<PreferenceSetting<T>> holder, std::shared_ptr<Preferences> prefs,
                              PreferenceKey<T> key, WhenMissing whenMissing)
    {
        const StoredPreference fallback{Codec::encode(key.defaultValue)};
        const bool storeDefault = whenMissing == WhenMissing::storeDefault;
        const std::optional<StoredPreference> stored =
            co_await PreferenceIo::load(prefs, key.name, fallback, storeDefault);
        T value = key.defaultValue;
        if (stored) {
            if (std::optional<T> decoded = Codec::decode(std::get<typename Codec::Stored>(*stored)))
                value = std::move(*decoded);
        }
        if (holder)
            holder->finishLoad(std::move(value));
    }

    std::shared_ptr<Preferences> m_prefs;
    PreferenceKey<T> m_key;
    WriteOrder m_order;
    OnWriteFailure m_onFailure;
};

// The first load of a holder from the store, guarded: the coroutine keeps the store, never the
// holder, so a holder dropped while the store loads (a restore drops them all) is not touched
// afterwards. `read` gets the loaded store and must not touch the holder; when the store or the
// read fails, the fallback is published and the failure logged with `what`.
class PreferenceLoad
{
    friend class PreferenceIo;

public:
    template <class S, class Read>
    static void start(LoadedStateNotifier<S> *holder, std::shared_ptr<Preferences> prefs, Read read, S fallback,
                      QString what)
    {
        run<S>(QPointer<LoadedStateNotifier<S>>(holder), std::move(prefs), std::move(read), std::move(fallback),
               std::move(what));
    }

private:
    // False (and logged) when the store could not be read.
    static QCoro::Task<bool> ensureLoaded(std::shared_ptr<Preferences> prefs, QString what);
    static void logReadFailure(const QString &what, const std::exception &e);

    template <class S, class Read>
    static QCoro::Task<> run(QPointer<LoadedStateNotifier<S>> holder, std::shared_ptr<Preferences> prefs, Read read,
                             S fallback, QString what)
    {
        S value = fallback;
        const bool loaded = co_await ensureLoaded(prefs, what);
        if (loaded) {
            try {
                value = read(*prefs);
            } catch (const std::exception &e) {
                logReadFailure(what, e);
                value = fallback;
            }
        }
        if (holder)
            holder->finishLoad(std::move(value));
    }
};
