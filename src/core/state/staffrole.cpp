/*
 * Builds the provider and holder for this computer's staff role on the shared preference setting.
 */
#include "core/state/staffrole.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<StaffRoleNotifier> staffRoleProvider(u"staffRoleProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<StaffRoleNotifier>(c.read(preferencesProvider));
});

// With writeThenPublish, a new role is published only after its write finishes.
StaffRoleNotifier::StaffRoleNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), StaffRoleKeys::staffRole, WriteOrder::writeThenPublish)
{
}
