#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

namespace InstantBillKeys {
inline const QString instantBillEnabled = QStringLiteral("instant_bill_enabled");
}

// Holds the instant-bill switch: true until the stored one loads.
class InstantBillNotifier : public LoadedStateNotifier<bool>
{
    Q_OBJECT
public:
    explicit InstantBillNotifier(std::shared_ptr<Preferences> prefs);
    // Publishes the opposite flag, then stores the flag held at the moment of writing; a failing
    // write throws with the new value already shown.
    QCoro::Task<> toggle();

private:
    QCoro::Task<> load();
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<InstantBillNotifier> instantBillProvider;
