#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

#include "host/plugins/hostplugin.h"

class QNetworkAccessManager;
class QTcpServer;

// Google sign-in for the desktop: the authorisation-code flow with PKCE in the user's browser,
// which Google sends back to a loopback port of this process. The refresh token is kept in the
// installation's secrets ("google_refresh_token"), so a later start signs in without a window.
//
// Methods: init {clientId, scopes, authorizationEndpoint, tokenEndpoint}; signIn → account map
// {id, email, displayName, photoUrl} or null when the user cancelled; signInSilently → account or
// the error "sign_in_required"; getTokens → {accessToken, idToken}; signOut. Errors carry the
// codes "client_configuration_error" (no client id), "network_error", "sign_in_required" and
// "sign_in_failed".
// Built into a module of its own that the host opens on the plug-in's first call
// (googlesigninmodule.cpp).
class GoogleSignInPlugin : public HostPlugin
{
public:
    explicit GoogleSignInPlugin(BinaryMessenger *messenger);
    ~GoogleSignInPlugin() override;

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    struct Pending;
    struct TokenAnswer;

    void signIn(const std::shared_ptr<MethodResult> &result);
    void finishPending(const QVariant &account);
    void failPending(const QString &code, const QString &message);
    void onRedirect();
    // Posts the form to the token endpoint; `done` gets the answer (or the error code and text).
    void requestTokens(const QList<std::pair<QString, QString>> &form, std::function<void(const TokenAnswer &)> done);
    // Refreshes the access token from the stored refresh token.
    void refresh(std::function<void(const TokenAnswer &)> done);
    QVariantMap accept(const TokenAnswer &answer);

    QString m_clientId;
    QStringList m_scopes;
    QUrl m_authorizationEndpoint;
    QUrl m_tokenEndpoint;

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<Pending> m_pending;
    QVariantMap m_account;
    QString m_accessToken;
    QString m_idToken;
    QDateTime m_accessExpiry;
};
