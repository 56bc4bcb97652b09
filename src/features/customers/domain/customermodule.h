#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

namespace CustomerModuleKeys {
inline const PreferenceKey<bool> enabled{QStringLiteral("customer_module_enabled"), true};
}

// The customer module switch, "customer_module_enabled": true when the key is missing or cannot be
// read, and until it has loaded.
class CustomerModuleNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit CustomerModuleNotifier(std::shared_ptr<Preferences> prefs);
    // Writes the switch, then shows it even when the write failed: the screen follows the choice
    // for this run and the stored value returns at the next start.
    QCoro::Task<> setEnabled(bool enabled) { return set(enabled); }
};

// The switch, for the settings screen.
extern const Provider<CustomerModuleNotifier> customerModuleEnabledProvider;
// Whether the customer features are shown anywhere: the switch's value, for the shell, the router,
// billing and the estimate screens.
extern const Provider<CustomerModuleNotifier> customerModuleVisibleProvider;
