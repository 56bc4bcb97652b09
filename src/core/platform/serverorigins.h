#pragma once

#include <QString>
#include <QUrl>

// Addresses of the maker's servers and of Google's sign-in and Drive endpoints. Each is a build
// setting that an environment variable overrides at run time (tests point them at a fake server);
// they are never preferences, so a restored snapshot cannot redirect them.
namespace ServerOrigins {

// ZEMBIRA_UPDATE_ORIGIN
QUrl updateOrigin();
// ZEMBIRA_BACKUP_ORIGIN
QUrl backupOrigin();
// ZEMBIRA_GOOGLE_ORIGIN: one origin serving Google's published authorisation, token and Drive paths.
QUrl googleOrigin();
// ZEMBIRA_GOOGLE_CLIENT_ID; empty when this build has none.
QString googleClientId();
// Google's authorisation and token endpoints: its published ones while the origin is Google's API
// host, else the same paths on the configured origin.
QUrl googleAuthorizationEndpoint();
QUrl googleTokenEndpoint();

// https, or plain http only to a loopback host; anything else is refused.
bool isAllowed(const QUrl &origin);

} // namespace ServerOrigins
