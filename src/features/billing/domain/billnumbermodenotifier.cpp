/*
 * Creates the bill numbering mode setting over the shared preference store, keyed by the mode
 * entry with continuous as its default.
 */
#include "features/billing/domain/billnumbermodenotifier.h"

#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillNumberModeNotifier> billNumberModeProvider(u"billNumberModeProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BillNumberModeNotifier>(c.read(preferencesProvider));
});

// Writes before publishing; on a failed write it restores the previous mode and raises.
BillNumberModeNotifier::BillNumberModeNotifier(std::shared_ptr<Preferences> prefs)
    : PreferenceSetting(std::move(prefs), {BillNumberKeys::mode, BillNumberMode::continuous},
                        WriteOrder::writeThenPublish, OnWriteFailure::restoreAndRaise)
{
}
