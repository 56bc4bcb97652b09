#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

namespace ThemeModeKeys {
inline const PreferenceKey<bool> isDarkMode{QStringLiteral("isDarkMode"), false};
}

// Holds the dark-mode flag: false (light) until the stored one loads.
class ThemeModeNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit ThemeModeNotifier(std::shared_ptr<Preferences> prefs);
    // Publishes the opposite flag, then stores the flag held at the moment of writing. A failing
    // write leaves the new look shown but not stored.
    QCoro::Task<> toggleTheme() { return set(!state()); }
};

extern const Provider<ThemeModeNotifier> themeModeProvider;
