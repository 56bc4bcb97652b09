#include "features/customers/domain/customermodule.h"

#include <qcoro/qcorosignal.h>

#include "core/logging/applog.h"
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

CustomerModuleNotifier::CustomerModuleNotifier(std::shared_ptr<Preferences> prefs)
    : LoadedStateNotifier(true), m_prefs(std::move(prefs))
{
    load();
}

QCoro::Task<> CustomerModuleNotifier::load()
{
    bool enabled = true;
    try {
        co_await m_prefs->ensureLoaded();
        enabled = m_prefs->getBool(CustomerModuleKeys::enabled).value_or(true);
    } catch (const std::exception &) {
        // An unreadable store shows the customer features, as a fresh installation does.
    }
    finishLoad(enabled);
}

QCoro::Task<> CustomerModuleNotifier::setEnabled(bool enabled)
{
    try {
        co_await m_prefs->ensureLoaded();
        const bool written = co_await m_prefs->setBool(CustomerModuleKeys::enabled, enabled);
        if (!written)
            AppLog::w(u"CustomerModuleNotifier: the switch was not stored"_s);
    } catch (const std::exception &e) {
        AppLog::w(u"CustomerModuleNotifier: the switch was not stored"_s, AppLog::describe(e));
    }
    setState(enabled);
}
