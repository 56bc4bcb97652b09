#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/providers/providercontainer.h"
#include "core/state/preferencesetting.h"

enum class StaffRole { admin, cashier };

template <> struct EnumNames<StaffRole>
{
    static constexpr std::pair<StaffRole, QStringView> members[] = {{StaffRole::admin, u"admin"},
                                                                    {StaffRole::cashier, u"cashier"}};
};

namespace StaffRoleKeys {
// Exactly "cashier" reads as cashier; any other text as admin.
inline const PreferenceKey<StaffRole> staffRole{QStringLiteral("staff_role_v1"), StaffRole::admin};
}

// Holds this computer's staff role: admin until the stored one loads.
class StaffRoleNotifier : public PreferenceSetting<StaffRole>
{
    Q_OBJECT
public:
    explicit StaffRoleNotifier(std::shared_ptr<Preferences> prefs);
    // Writes the member name, then publishes, also when the write failed.
    QCoro::Task<> setRole(StaffRole role) { return set(role); }
};

extern const Provider<StaffRoleNotifier> staffRoleProvider;
