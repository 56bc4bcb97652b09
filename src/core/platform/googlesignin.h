#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/platform/methodchannel.h"
#include "core/providers/providercontainer.h"

struct GoogleAccount
{
    QString id;
    QString email;
    QString displayName;
    QString photoUrl;
};

// What the sign-in needs to know of this build: its OAuth client and Google's endpoints.
struct GoogleSignInConfig
{
    QString clientId;
    QStringList scopes;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
};

// The app-wide Google sign-in through the host's plug-in (init, signIn, signInSilently, getTokens,
// signOut). It remembers the account of this process; the plug-in keeps the refresh token, so a
// silent sign-in works again after a restart.
class GoogleSignIn
{
public:
    explicit GoogleSignIn(BinaryMessenger *messenger);

    // Sent to the plug-in before the next call.
    void configure(GoogleSignInConfig config);

    // The account, or nothing when the user cancelled. Throws PlatformException (codes such as
    // "client_configuration_error", "network_error") on failure.
    QCoro::Task<std::optional<GoogleAccount>> signIn();
    // Without a window; nothing when the user must sign in. Throws PlatformException otherwise.
    QCoro::Task<std::optional<GoogleAccount>> signInSilently();
    const std::optional<GoogleAccount> &currentUser() const { return m_current; }
    // {"Authorization": "Bearer …"} for the current account; throws PlatformException.
    QCoro::Task<QMap<QByteArray, QByteArray>> authHeaders();
    QCoro::Task<> signOut();

private:
    QCoro::Task<> ensureInitialized();

    MethodChannel m_channel;
    std::optional<GoogleSignInConfig> m_config;
    bool m_initialized = false;
    std::optional<GoogleAccount> m_current;
};

extern const Provider<GoogleSignIn> googleSignInProvider;
