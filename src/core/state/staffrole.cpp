#include "core/state/staffrole.h"

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<StaffRoleNotifier> staffRoleProvider(u"staffRoleProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<StaffRoleNotifier>(c.read(preferencesProvider));
});

QString staffRoleName(StaffRole role)
{
    return role == StaffRole::cashier ? u"cashier"_s : u"admin"_s;
}

StaffRole staffRoleFromName(const QString &name)
{
    return name == u"cashier" ? StaffRole::cashier : StaffRole::admin;
}

StaffRoleNotifier::StaffRoleNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(StaffRole::admin), m_prefs(std::move(prefs))
{
    PreferenceLoad::start<StaffRole>(
        this, m_prefs,
        [](const Preferences &p) {
            return staffRoleFromName(p.getString(StaffRoleKeys::staffRole).value_or(QString()));
        },
        StaffRole::admin, u"StaffRoleNotifier"_s);
}

QCoro::Task<> StaffRoleNotifier::setRole(StaffRole role)
{
    try {
        co_await m_prefs->ensureLoaded();
        // A refused write is already logged by the store; the role is shown all the same.
        co_await m_prefs->setString(StaffRoleKeys::staffRole, staffRoleName(role));
    } catch (const std::exception &e) {
        AppLog::w(LogTag::settings, u"StaffRoleNotifier: could not store the role"_s, AppLog::describe(e));
    }
    setState(role);
}
