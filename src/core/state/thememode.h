#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

namespace ThemeModeKeys {
inline const QString isDarkMode = QStringLiteral("isDarkMode");
}

// Holds the dark-mode flag: false (light) until the stored one loads.
class ThemeModeNotifier : public LoadedStateNotifier<bool>
{
    Q_OBJECT
public:
    explicit ThemeModeNotifier(std::shared_ptr<Preferences> prefs);
    // Publishes the opposite flag, then stores the flag held at the moment of writing. A failing
    // write leaves the new look shown but not stored.
    QCoro::Task<> toggleTheme();

private:
    QCoro::Task<> load();
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<ThemeModeNotifier> themeModeProvider;
