#include "core/state/instantbill.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "core/state/prefwrite.h"

using namespace Qt::Literals::StringLiterals;

const Provider<InstantBillNotifier> instantBillProvider(u"instantBillProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<InstantBillNotifier>(c.read(preferencesProvider));
});

InstantBillNotifier::InstantBillNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(true), m_prefs(std::move(prefs))
{
    load();
}

QCoro::Task<> InstantBillNotifier::load()
{
    // The holder can be dropped while the store is read.
    QPointer<InstantBillNotifier> self(this);
    try {
        co_await m_prefs->ensureLoaded();
        if (!self)
            co_return;
        setState(m_prefs->getBool(InstantBillKeys::instantBillEnabled).value_or(true));
    } catch (const std::exception &e) {
        AppLog::w(u"InstantBillNotifier: could not load the setting"_s, AppLog::describe(e));
    }
    markLoaded();
}

QCoro::Task<> InstantBillNotifier::toggle()
{
    setState(!state());
    co_await m_prefs->ensureLoaded();
    requireWritten(co_await m_prefs->setBool(InstantBillKeys::instantBillEnabled, state()),
                   InstantBillKeys::instantBillEnabled);
}
