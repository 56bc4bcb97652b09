#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

namespace CustomerModuleKeys {
inline const QString enabled = QStringLiteral("customer_module_enabled");
}

// Whether the customer features are shown: true while "customer_module_enabled" is on (true when
// the key is missing, and until it has loaded).
class CustomerModuleVisibleNotifier : public LoadedStateNotifier<bool>
{
    Q_OBJECT
public:
    explicit CustomerModuleVisibleNotifier(std::shared_ptr<Preferences> prefs);

private:
    QCoro::Task<> load();
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<CustomerModuleVisibleNotifier> customerModuleVisibleProvider;
