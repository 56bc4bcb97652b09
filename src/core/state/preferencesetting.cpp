#include "core/state/preferencesetting.h"

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<bool> readValue(const Preferences &p, const QString &key, bool *)
{
    return p.getBool(key);
}
std::optional<qint64> readValue(const Preferences &p, const QString &key, qint64 *)
{
    return p.getInt(key);
}
std::optional<QString> readValue(const Preferences &p, const QString &key, QString *)
{
    return p.getString(key);
}

QCoro::Task<bool> writeValue(Preferences &p, const QString &key, bool value)
{
    return p.setBool(key, value);
}
QCoro::Task<bool> writeValue(Preferences &p, const QString &key, qint64 value)
{
    return p.setInt(key, value);
}
QCoro::Task<bool> writeValue(Preferences &p, const QString &key, const QString &value)
{
    return p.setString(key, value);
}

} // namespace

QCoro::Task<bool> PreferenceLoad::ensureLoaded(std::shared_ptr<Preferences> prefs, QString what)
{
    try {
        co_await prefs->ensureLoaded();
        co_return true;
    } catch (const std::exception &e) {
        logReadFailure(what, e);
    }
    co_return false;
}

void PreferenceLoad::logReadFailure(const QString &what, const std::exception &e)
{
    AppLog::w(LogTag::settings, what + u": could not load the setting"_s, AppLog::describe(e));
}

template <class T>
PreferenceSetting<T>::PreferenceSetting(std::shared_ptr<Preferences> prefs, PreferenceKey<T> key, WriteOrder order,
                                        OnWriteFailure onFailure)
    : LoadedStateNotifier<T>(key.defaultValue), m_prefs(std::move(prefs)), m_key(std::move(key)), m_order(order),
      m_onFailure(onFailure)
{
    const QString name = m_key.name;
    const T fallback = m_key.defaultValue;
    PreferenceLoad::start<T>(
        this, m_prefs,
        [name, fallback](const Preferences &p) {
            return readValue(p, name, static_cast<T *>(nullptr)).value_or(fallback);
        },
        fallback, name);
}

template <class T> QCoro::Task<> PreferenceSetting<T>::set(T value)
{
    // Everything the write needs is copied first: the holder may be dropped while it waits.
    QPointer<PreferenceSetting<T>> self(this);
    auto prefs = m_prefs;
    const QString name = m_key.name;
    const WriteOrder order = m_order;
    const OnWriteFailure onFailure = m_onFailure;
    if (order == WriteOrder::publishThenWrite)
        this->setState(value);

    bool written = false;
    try {
        co_await prefs->ensureLoaded();
        const T toStore = (order == WriteOrder::publishThenWrite && self) ? self->state() : value;
        written = co_await writeValue(*prefs, name, toStore);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Could not store the setting "_s + name, AppLog::describe(e));
    }
    if (!written && onFailure == OnWriteFailure::raise)
        throw PreferenceWriteError(name);
    if (!written)
        AppLog::w(LogTag::settings, u"The setting "_s + name + u" was not stored"_s);
    if (order == WriteOrder::writeThenPublish && self)
        self->setState(std::move(value));
}

template class PreferenceSetting<bool>;
template class PreferenceSetting<qint64>;
template class PreferenceSetting<QString>;
