#include "core/state/thememode.h"

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ThemeModeNotifier> themeModeProvider(u"themeModeProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ThemeModeNotifier>(c.read(preferencesProvider));
});

ThemeModeNotifier::ThemeModeNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(false), m_prefs(std::move(prefs))
{
    load();
}

QCoro::Task<> ThemeModeNotifier::load()
{
    try {
        co_await m_prefs->ensureLoaded();
        setState(m_prefs->getBool(ThemeModeKeys::isDarkMode).value_or(false));
    } catch (const std::exception &e) {
        AppLog::w(u"ThemeModeNotifier: could not load the theme"_s, AppLog::describe(e));
    }
    markLoaded();
}

QCoro::Task<> ThemeModeNotifier::toggleTheme()
{
    setState(!state());
    co_await m_prefs->ensureLoaded();
    // The store's own write reports a refusal in the log; the shown look stays.
    co_await m_prefs->setBool(ThemeModeKeys::isDarkMode, state());
}
