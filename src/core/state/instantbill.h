#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

namespace InstantBillKeys {
inline const PreferenceKey<bool> instantBillEnabled{QStringLiteral("instant_bill_enabled"), true};
}

// Holds the instant-bill switch: true until the stored one loads.
class InstantBillNotifier : public PreferenceSetting<bool>
{
    Q_OBJECT
public:
    explicit InstantBillNotifier(std::shared_ptr<Preferences> prefs);
    // Publishes the opposite flag, then stores the flag held at the moment of writing; a failing
    // write throws with the new value already shown.
    QCoro::Task<> toggle() { return set(!state()); }
};

extern const Provider<InstantBillNotifier> instantBillProvider;
