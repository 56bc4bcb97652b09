#include "features/billing/domain/billnumbermodenotifier.h"

#include <QPointer>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"
#include "core/state/preferencesetting.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BillNumberModeNotifier> billNumberModeProvider(u"billNumberModeProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BillNumberModeNotifier>(c.read(preferencesProvider));
});

BillNumberModeNotifier::BillNumberModeNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier<BillNumberMode>(BillNumberMode::continuous), m_prefs(std::move(prefs))
{
    PreferenceLoad::start<BillNumberMode>(
        this, m_prefs, [](const Preferences &p) { return billNumberModeFromPref(p.getString(BillNumberKeys::mode)); },
        BillNumberMode::continuous, u"BillNumberModeNotifier"_s);
}

QCoro::Task<> BillNumberModeNotifier::setMode(BillNumberMode mode)
{
    QPointer<BillNumberModeNotifier> self(this);
    auto prefs = m_prefs;
    co_await prefs->ensureLoaded();
    const std::optional<QString> previous = prefs->getString(BillNumberKeys::mode);
    const bool stored = co_await prefs->setString(BillNumberKeys::mode, billNumberModeName(mode));
    if (!stored) {
        // The store's copy took the new name although the write failed; put the old one back so
        // that numbering keeps the mode it had.
        if (previous)
            co_await prefs->setString(BillNumberKeys::mode, *previous);
        else
            co_await prefs->remove(BillNumberKeys::mode);
        throw PreferenceWriteError(BillNumberKeys::mode);
    }
    if (self)
        setState(mode);
}
