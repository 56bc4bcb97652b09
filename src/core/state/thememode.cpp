/*
 * Builds the provider and holder for the dark-mode flag on the shared preference setting.
 */
#include "core/state/thememode.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<ThemeModeNotifier> themeModeProvider(u"themeModeProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<ThemeModeNotifier>(c.read(preferencesProvider));
});

// With publishThenWrite, the new look is published first, before the store is written.
ThemeModeNotifier::ThemeModeNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), ThemeModeKeys::isDarkMode, WriteOrder::publishThenWrite)
{
}
