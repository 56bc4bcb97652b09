#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

#include "core/providers/notifier.h"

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
// What a refused write does: logged (the change is still shown), or raised to the caller as
// PreferenceWriteError (a write-then-publish change is then not shown).
enum class OnWriteFailure { log, raise };

// One typed setting of the preference store: the default until the stored value has loaded (or
// when it is missing or unreadable), then the stored value. Setting it writes and publishes in the
// order it was made with. Provided for bool, whole-number and text settings.
template <class T>
class PreferenceSetting : public LoadedStateNotifier<T>
{
public:
    PreferenceSetting(std::shared_ptr<Preferences> prefs, PreferenceKey<T> key, WriteOrder order,
                      OnWriteFailure onFailure = OnWriteFailure::log);

    const PreferenceKey<T> &key() const { return m_key; }
    // With publish-then-write, the value stored is the one held when the write starts, so a quick
    // second change is never overwritten by the first.
    QCoro::Task<> set(T value);

private:
    std::shared_ptr<Preferences> m_prefs;
    PreferenceKey<T> m_key;
    WriteOrder m_order;
    OnWriteFailure m_onFailure;
};

extern template class PreferenceSetting<bool>;
extern template class PreferenceSetting<qint64>;
extern template class PreferenceSetting<QString>;

// The first load of a holder from the store, guarded: the coroutine keeps the store, never the
// holder, so a holder dropped while the store loads (a restore drops them all) is not touched
// afterwards. `read` gets the loaded store and must not touch the holder; when the store or the
// read fails, the fallback is published and the failure logged with `what`.
class PreferenceLoad
{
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
