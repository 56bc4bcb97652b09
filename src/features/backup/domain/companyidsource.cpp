/*
 * Serves the company id from the preferences store: the provider wraps the container's preferences
 * in a PreferenceCompanyIdSource, whose getCompanyId loads the store before reading the key.
 */
#include "features/backup/domain/companyidsource.h"

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

const Provider<CompanyIdSource> companyIdSourceProvider(u"companyIdSourceProvider"_s, [](ProviderContainer &c) {
    return std::static_pointer_cast<CompanyIdSource>(
        std::make_shared<PreferenceCompanyIdSource>(c.read(preferencesProvider)));
});

PreferenceCompanyIdSource::PreferenceCompanyIdSource(std::shared_ptr<Preferences> prefs) : m_prefs(std::move(prefs))
{
}

QCoro::Task<std::optional<QString>> PreferenceCompanyIdSource::getCompanyId()
{
    // Keep the store alive across the wait even if the source is dropped meanwhile.
    const std::shared_ptr<Preferences> prefs = m_prefs;
    try {
        co_await prefs->ensureLoaded();
    } catch (const std::exception &e) {
        AppLog::w(u"CompanyIdSource: could not read the company id"_s, AppLog::describe(e));
        // A failed load is logged and reported as no id rather than raised, so callers only ever
        // get an id or nothing.
        co_return std::nullopt;
    }
    const QString id = prefs->getString(CompanyIdKeys::companyId).value_or(QString());
    // Whitespace-only text such as "  " counts as unset; an id that is present is returned
    // untrimmed.
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    co_return id;
}
