/*
 * Reads the stored company identifier and the signed-in identity user, turning an empty identifier
 * or a failed user read into an empty result.
 */
#include "core/platform/authservice.h"

#include "core/logging/applog.h"
#include "core/platform/preferences.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<std::optional<QString>> AuthService::getCompanyId(std::shared_ptr<Preferences> prefs)
{
    // The preferences are loaded before reading, so an early call does not see an empty store.
    co_await prefs->ensureLoaded();
    const std::optional<QString> id = prefs->getString(u"company_id"_s);
    if (!id || id->isEmpty())
        co_return std::nullopt;
    co_return id;
}

QCoro::Task<std::optional<AuthUser>> AuthService::currentUser(std::shared_ptr<FirebaseAuth> auth)
{
    try {
        co_return co_await auth->currentUser();
    } catch (const std::exception &e) {
        AppLog::w(LogTag::backup, u"The identity user could not be read"_s, AppLog::describe(e));
        co_return std::nullopt;
    }
}
