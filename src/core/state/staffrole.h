#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/notifier.h"
#include "core/providers/providercontainer.h"

class Preferences;

enum class StaffRole { admin, cashier };

namespace StaffRoleKeys {
inline const QString staffRole = QStringLiteral("staff_role_v1");
}

QString staffRoleName(StaffRole role);
// Exactly "cashier" gives cashier; any other text gives admin.
StaffRole staffRoleFromName(const QString &name);

// Holds this computer's staff role: admin until the stored one loads.
class StaffRoleNotifier : public LoadedStateNotifier<StaffRole>
{
    Q_OBJECT
public:
    explicit StaffRoleNotifier(std::shared_ptr<Preferences> prefs);
    // Writes the member name, then publishes, also when the write failed.
    QCoro::Task<> setRole(StaffRole role);

private:
    std::shared_ptr<Preferences> m_prefs;
};

extern const Provider<StaffRoleNotifier> staffRoleProvider;
