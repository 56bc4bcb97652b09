#include "features/customers/domain/customermodule.h"

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CustomerModuleVisibleNotifier>
    customerModuleVisibleProvider(u"customerModuleVisibleProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<CustomerModuleVisibleNotifier>(c.read(preferencesProvider));
    });

CustomerModuleVisibleNotifier::CustomerModuleVisibleNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(true), m_prefs(std::move(prefs))
{
    load();
}

QCoro::Task<> CustomerModuleVisibleNotifier::load()
{
    try {
        co_await m_prefs->ensureLoaded();
        setState(m_prefs->getBool(CustomerModuleKeys::enabled).value_or(true));
    } catch (const std::exception &e) {
        AppLog::w(u"CustomerModuleVisibleNotifier: could not load the setting"_s, AppLog::describe(e));
    }
    markLoaded();
}

