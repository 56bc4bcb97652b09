#include "core/state/thememode.h"

#include <QPointer>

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
    // The holder may be dropped (its container closes) while the store is still being read.
    QPointer<ThemeModeNotifier> self(this);
    std::shared_ptr<Preferences> prefs = m_prefs;
    try {
        co_await prefs->ensureLoaded();
        if (!self)
            co_return;
        setState(m_prefs->getBool(ThemeModeKeys::isDarkMode).value_or(false));
    } catch (const std::exception &e) {
        AppLog::w(u"ThemeModeNotifier: could not load the theme"_s, AppLog::describe(e));
    }
    if (self)
        markLoaded();
}

QCoro::Task<> ThemeModeNotifier::toggleTheme()
{
    setState(!state());
    co_await m_prefs->ensureLoaded();
    // The store's own write reports a refusal in the log; the shown look stays.
    co_await m_prefs->setBool(ThemeModeKeys::isDarkMode, state());
}
