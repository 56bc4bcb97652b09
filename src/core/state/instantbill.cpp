/*
 * Creates the instant-bill switch from the shared preference store: a PreferenceSetting on
 * instant_bill_enabled that shows a change before storing it and raises when the store refuses it.
 */
#include "core/state/instantbill.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<InstantBillNotifier> instantBillProvider(u"instantBillProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<InstantBillNotifier>(c.read(preferencesProvider));
});

InstantBillNotifier::InstantBillNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), InstantBillKeys::instantBillEnabled, WriteOrder::publishThenWrite,
                        OnWriteFailure::raise)
{
}
