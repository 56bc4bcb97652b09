/*
 * Resolves each server origin from its environment variable, falling back to the value built in,
 * and keeps it only when isAllowed accepts it; a refused origin comes back as an empty QUrl. The
 * Google endpoints are derived from the Google origin.
 */
#include "core/platform/serverorigins.h"

#include "core/platform/http.h"

using namespace Qt::Literals::StringLiterals;

namespace ServerOrigins {

namespace {

QUrl origin(const char *variable, const char *builtIn)
{
    const QString text = qEnvironmentVariable(variable, QString::fromUtf8(builtIn)).trimmed();
    QUrl url(text.endsWith(u'/') ? text.chopped(1) : text, QUrl::StrictMode);
    return isAllowed(url) ? url : QUrl();
}

} // namespace

bool isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    if (url.host() == u"localhost")
        return true;
    // Any other http host passes only when isLoopbackAddress accepts its host text.
    return isLoopbackAddress(url.host());
}

QUrl updateOrigin()
{
    return origin("ZEMBIRA_UPDATE_ORIGIN", ZEMBIRA_UPDATE_ORIGIN);
}

QUrl backupOrigin()
{
    return origin("ZEMBIRA_BACKUP_ORIGIN", ZEMBIRA_BACKUP_ORIGIN);
}

QUrl googleOrigin()
{
    return origin("ZEMBIRA_GOOGLE_ORIGIN", ZEMBIRA_GOOGLE_ORIGIN);
}

QString googleClientId()
{
    // Unlike the origins, the client id is only trimmed and not checked.
    return qEnvironmentVariable("ZEMBIRA_GOOGLE_CLIENT_ID", QString::fromUtf8(ZEMBIRA_GOOGLE_CLIENT_ID)).trimmed();
}

namespace {
QUrl googleEndpoint(const QString &published, const QString &path)
{
    const QUrl origin = googleOrigin();
    // An origin refused by isAllowed gives an empty endpoint.
    if (origin.isEmpty())
        return {};
    if (origin.host() == u"www.googleapis.com")
        return QUrl(published);
    return QUrl(origin.toString() + path);
}
} // namespace

QUrl googleAuthorizationEndpoint()
{
    return googleEndpoint(u"https://accounts.google.com/o/oauth2/v2/auth"_s, u"/o/oauth2/v2/auth"_s);
}

QUrl googleTokenEndpoint()
{
    return googleEndpoint(u"https://oauth2.googleapis.com/token"_s, u"/token"_s);
}

} // namespace ServerOrigins
