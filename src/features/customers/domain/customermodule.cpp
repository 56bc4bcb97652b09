/*
 * Provides the customer module switch, backed by stored preferences. The visible provider returns
 * the same notifier as the enabled one, so both read and show one value.
 */
#include "features/customers/domain/customermodule.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerModuleNotifier>
    customerModuleEnabledProvider(u"customerModuleEnabledProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<CustomerModuleNotifier>(c.read(preferencesProvider));
    });

const Provider<CustomerModuleNotifier> customerModuleVisibleProvider(u"customerModuleVisibleProvider"_s,
                                                                     [](ProviderContainer &c) {
                                                                         return c.read(customerModuleEnabledProvider);
                                                                     });

// Binds the switch to its preference key and writes before it publishes the new value.
CustomerModuleNotifier::CustomerModuleNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), CustomerModuleKeys::enabled, WriteOrder::writeThenPublish)
{
}
