/*
 * Provides the store-side helpers behind every typed setting. PreferenceLoad::ensureLoaded and
 * PreferenceIo::readyToWrite load the store and turn a failure into a logged false.
 * PreferenceIo::load and read fetch one key in the variant form of a sample value, write stores a
 * variant through the matching typed setter, and restore puts back an earlier value or removes the
 * key. None of them lets an exception out; each failure is logged under the settings tag with the
 * key or the caller's name.
 */
#include "core/state/preferencesetting.h"

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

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

QCoro::Task<std::optional<StoredPreference>> PreferenceIo::load(std::shared_ptr<Preferences> prefs, QString key,
                                                                StoredPreference like, bool storeWhenMissing)
{
    const bool loaded = co_await PreferenceLoad::ensureLoaded(prefs, key);
    if (!loaded)
        co_return std::nullopt;
    // A missing key gets the sample written and still yields none, so the caller uses its own
    // default, which is the value just written when the sample was encoded from it. A failed write
    // is only logged.
    if (storeWhenMissing && !prefs->containsKey(key)) {
        const bool written = co_await write(prefs, key, like);
        if (!written)
            logNotStored(key);
        co_return std::nullopt;
    }
    co_return read(prefs, key, like);
}

QCoro::Task<bool> PreferenceIo::readyToWrite(std::shared_ptr<Preferences> prefs, QString key)
{
    try {
        co_await prefs->ensureLoaded();
        co_return true;
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Could not store the setting "_s + key, AppLog::describe(e));
    }
    co_return false;
}

std::optional<StoredPreference> PreferenceIo::read(const std::shared_ptr<Preferences> &prefs, const QString &key,
                                                   const StoredPreference &like)
{
    const auto found = [](const auto &value) -> std::optional<StoredPreference> {
        if (!value)
            return std::nullopt;
        return StoredPreference(*value);
    };
    // The variant's index picks the getter: 0 is bool and 1 is qint64, as in StoredPreference's
    // order, and anything else is QString. An empty result from the getter gives none.
    switch (like.index()) {
    case 0:
        return found(prefs->getBool(key));
    case 1:
        return found(prefs->getInt(key));
    default:
        return found(prefs->getString(key));
    }
}

QCoro::Task<bool> PreferenceIo::write(std::shared_ptr<Preferences> prefs, QString key, StoredPreference value)
{
    try {
        // The active alternative picks the setter, and the setter's own result is passed through,
        // so a refusal without an exception also gives false.
        if (const bool *flag = std::get_if<bool>(&value))
            co_return co_await prefs->setBool(key, *flag);
        if (const qint64 *number = std::get_if<qint64>(&value))
            co_return co_await prefs->setInt(key, *number);
        co_return co_await prefs->setString(key, std::get<QString>(value));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"Could not store the setting "_s + key, AppLog::describe(e));
    }
    co_return false;
}

QCoro::Task<> PreferenceIo::restore(std::shared_ptr<Preferences> prefs, QString key,
                                    std::optional<StoredPreference> previous)
{
    // No previous value means the key was absent before, so it is removed rather than written with
    // a default.
    if (previous)
        co_await write(prefs, key, *previous);
    else
        co_await prefs->remove(key);
}

void PreferenceIo::logNotStored(const QString &key)
{
    AppLog::w(LogTag::settings, u"The setting "_s + key + u" was not stored"_s);
}
