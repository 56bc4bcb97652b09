/*
 * Signs in to Google with the OAuth authorization-code flow and a PKCE verifier, using the client
 * ID and endpoints stored by init. signIn listens on a loopback port, opens the browser at the
 * authorization URL, and keeps the wait in m_pending. onRedirect accepts only a request carrying
 * that wait's state, then trades the code for tokens through requestTokens. signInSilently and
 * getTokens reuse tokens with more than a minute left, and otherwise refresh with the stored
 * refresh token. accept caches every successful token answer. finishPending and failPending answer
 * the waiting signIn once, because each moves m_pending out.
 */
#include "host/plugins/google_sign_in/googlesigninplugin.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/plugins/secure_storage/secretstore.h"
#include "host/plugins/url_launcher/urllauncherplugin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Key under which the refresh token is kept in the installation's SecretStore, so a sign-in
// survives restarts.
const QString kRefreshTokenKey = QString::fromLatin1(SecretStore::kGoogleRefreshToken);

QString base64Url(const QByteArray &bytes)
{
    // URL-safe alphabet without padding, as the code challenge and state need: 32 bytes give 43
    // characters.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // Only bytes / 4 whole 32-bit words are filled, so callers pass multiples of 4: 32 gives 8
    // words and 16 gives 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return base64Url(raw);
}

// The account's public fields from the identity token the token endpoint itself handed over (over
// TLS, to this client), so its signature needs no second check here.
QVariantMap accountFromIdToken(const QString &idToken)
{
    // The token has three dot-separated parts and only the middle payload is decoded; any other
    // shape gives an empty map.
    const QStringList parts = idToken.split(u'.');
    if (parts.size() != 3)
        return {};
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).object();
    // A payload without a sub claim gives an empty map, which accept treats as no new account.
    if (claims.value(u"sub"_s).toString().isEmpty())
        return {};
    return {{u"id"_s, claims.value(u"sub"_s).toString()},
            {u"email"_s, claims.value(u"email"_s).toString()},
            {u"displayName"_s, claims.value(u"name"_s).toString()},
            {u"photoUrl"_s, claims.value(u"picture"_s).toString()}};
}

void answerBrowser(QTcpSocket *socket, int status, const QString &sentence)
{
    const QByteArray page =
        "<!doctype html><meta charset=\"utf-8\"><title>Zembira</title><p>" + sentence.toHtmlEscaped().toUtf8() + "</p>";
    // Sends a complete HTTP/1.1 response with Content-Length and Connection: close, then
    // disconnects. Only 200 and 400 are passed in, and every status other than 200 is labelled Bad
    // Request.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request") +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page.size()) +
                  "\r\nConnection: close\r\n\r\n" + page);
    socket->disconnectFromHost();
}

} // namespace

// One browser sign-in waiting for its redirect. It holds the result to answer, the loopback
// server, the verifier, the state the redirect must echo, and the redirect URI the token request
// must repeat.
struct GoogleSignInPlugin::Pending
{
    std::shared_ptr<MethodResult> result;
    std::unique_ptr<QTcpServer> server;
    QString verifier;
    QString state;
    QString redirectUri;
};

// Outcome of one token request; the token fields matter only when errorCode is empty.
struct GoogleSignInPlugin::TokenAnswer
{
    QString errorCode; // empty on success
    QString message;
    QString accessToken;
    QString refreshToken;
    QString idToken;
    // Lifetime of the access token in seconds; requestTokens uses 3600 when the endpoint omits it.
    qint64 expiresIn = 0;
};

GoogleSignInPlugin::GoogleSignInPlugin(BinaryMessenger *messenger)
    : HostPlugin(Channels::googleSignIn, messenger), m_network(std::make_unique<QNetworkAccessManager>())
{
}

GoogleSignInPlugin::~GoogleSignInPlugin() = default;

void GoogleSignInPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method == u"init") {
        // init only stores settings. Bad values surface later as client_configuration_error on
        // signIn, signInSilently and getTokens.
        m_clientId = PluginArgs::string(call, u"clientId"_s).trimmed();
        // A missing scopes value gives an empty list, and so an empty scope string in the
        // authorization URL.
        m_scopes = call.args().value(u"scopes"_s).toStringList();
        // StrictMode turns a malformed URL invalid, which the web check below then rejects.
        m_authorizationEndpoint = QUrl(PluginArgs::string(call, u"authorizationEndpoint"_s), QUrl::StrictMode);
        m_tokenEndpoint = QUrl(PluginArgs::string(call, u"tokenEndpoint"_s), QUrl::StrictMode);
        result->success();
        return;
    }
    if (call.method == u"signOut") {
        // A browser sign-in that is still waiting is answered null, as if cancelled, before the
        // tokens are forgotten.
        if (m_pending)
            finishPending({});
        m_account.clear();
        m_accessToken.clear();
        m_idToken.clear();
        // The cached tokens are cleared even when the stored refresh token cannot be removed; in
        // that case the call answers sign_out_failed.
        if (!SecretStore::installation().remove(kRefreshTokenKey)) {
            result->error(u"sign_out_failed"_s, u"The Google sign-in could not be forgotten."_s);
            return;
        }
        result->success();
        return;
    }
    if (call.method != u"signIn" && call.method != u"signInSilently" && call.method != u"getTokens") {
        result->notImplemented();
        return;
    }
    // Only valid http and https endpoints pass.
    const auto web = [](const QUrl &url) {
        return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http");
    };
    if (m_clientId.isEmpty() || !web(m_tokenEndpoint) || !web(m_authorizationEndpoint)) {
        result->error(u"client_configuration_error"_s, u"No Google OAuth client ID is configured for this build."_s);
        return;
    }
    if (call.method == u"signIn") {
        signIn(result);
    } else if (call.method == u"signInSilently") {
        // A cached account is returned only while its access token has more than 60 seconds left:
        // a token expiring in 30 seconds triggers a refresh.
        if (!m_account.isEmpty() && m_accessExpiry > QDateTime::currentDateTimeUtc().addSecs(60)) {
            result->success(m_account);
            return;
        }
        // Capturing this relies on requestTokens connecting with the plug-in as context, so the
        // callback never runs after the plug-in is gone.
        refresh([this, result](const TokenAnswer &answer) {
            if (!answer.errorCode.isEmpty())
                result->error(answer.errorCode, answer.message);
            else
                result->success(accept(answer));
        });
    } else {
        // The same 60-second margin keeps the caller from getting a token that is about to expire.
        if (!m_accessToken.isEmpty() && m_accessExpiry > QDateTime::currentDateTimeUtc().addSecs(60)) {
            result->success(QVariantMap{{u"accessToken"_s, m_accessToken}, {u"idToken"_s, m_idToken}});
            return;
        }
        refresh([this, result](const TokenAnswer &answer) {
            if (!answer.errorCode.isEmpty()) {
                result->error(answer.errorCode, answer.message);
                return;
            }
            // accept updates the cached tokens before they are read into the answer; an answer
            // without an id token keeps the previous m_idToken.
            accept(answer);
            result->success(QVariantMap{{u"accessToken"_s, m_accessToken}, {u"idToken"_s, m_idToken}});
        });
    }
}

void GoogleSignInPlugin::signIn(const std::shared_ptr<MethodResult> &result)
{
    // A sign-in started again replaces the one still waiting for the browser, which counts as
    // cancelled.
    if (m_pending)
        finishPending({});
    auto pending = std::make_unique<Pending>();
    pending->result = result;
    pending->server = std::make_unique<QTcpServer>();
    // Port 0 lets the system choose a free loopback port, which then goes into the redirect URI.
    if (!pending->server->listen(QHostAddress::LocalHost, 0)) {
        result->error(u"sign_in_failed"_s, u"No local port is free for the Google sign-in."_s);
        return;
    }
    // The verifier stays here, and only its SHA-256 hash goes in the URL; the code exchange later
    // sends the verifier itself.
    pending->verifier = randomToken(32);
    // The browser must echo this state, and onRedirect turns away any request without it.
    pending->state = randomToken(16);
    pending->redirectUri = u"http://127.0.0.1:"_s + QString::number(pending->server->serverPort());
    QUrlQuery query;
    query.addQueryItem(u"client_id"_s, m_clientId);
    query.addQueryItem(u"redirect_uri"_s, pending->redirectUri);
    query.addQueryItem(u"response_type"_s, u"code"_s);
    query.addQueryItem(u"scope"_s, m_scopes.join(u' '));
    query.addQueryItem(u"code_challenge"_s,
                       base64Url(QCryptographicHash::hash(pending->verifier.toLatin1(), QCryptographicHash::Sha256)));
    query.addQueryItem(u"code_challenge_method"_s, u"S256"_s);
    query.addQueryItem(u"state"_s, pending->state);
    // Offline access with the consent prompt asks for a refresh token, which signInSilently and
    // getTokens need later.
    query.addQueryItem(u"access_type"_s, u"offline"_s);
    query.addQueryItem(u"prompt"_s, u"consent"_s);
    QUrl url = m_authorizationEndpoint;
    url.setQuery(query);
    QObject::connect(pending->server.get(), &QTcpServer::newConnection, this, [this] { onRedirect(); });
    // m_pending must be set before the browser is opened, because failPending answers through it.
    m_pending = std::move(pending);
    if (!UrlLauncherPlugin::open(url))
        failPending(u"sign_in_failed"_s, u"The browser could not be opened for the Google sign-in."_s);
}

void GoogleSignInPlugin::onRedirect()
{
    if (!m_pending)
        return;
    // Drains every queued connection, since the browser may open more than one; each gets its own
    // handler.
    while (QTcpSocket *socket = m_pending->server->nextPendingConnection()) {
        // Each socket deletes itself once disconnected, including after answerBrowser closes it.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Waits until the whole request line has arrived; later readyRead signals try again.
            if (!socket->canReadLine())
                return;
            // A line such as GET /?state=s&code=c HTTP/1.1 splits into method, target and version.
            const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
            if (requestLine.size() < 2 || requestLine[0] != "GET") {
                answerBrowser(socket, 400, u"This address only receives the Google sign-in."_s);
                return;
            }
            const QUrl target(QString::fromLatin1(requestLine[1]));
            const QUrlQuery query(target);
            // Anything but the redirect of this sign-in (another page, a forged or stale state) is
            // turned away and the sign-in keeps waiting.
            if (!m_pending || target.path() != u"/" ||
                query.queryItemValue(u"state"_s, QUrl::FullyDecoded) != m_pending->state) {
                answerBrowser(socket, 400, u"This is not the Google sign-in that Zembira is waiting for."_s);
                return;
            }
            const QString error = query.queryItemValue(u"error"_s, QUrl::FullyDecoded);
            const QString code = query.queryItemValue(u"code"_s, QUrl::FullyDecoded);
            // No error and no code, or the error access_denied, counts as the user cancelling and
            // answers null; any other error answers sign_in_failed with the error's text.
            if (!error.isEmpty() || code.isEmpty()) {
                answerBrowser(socket, 200, u"Google sign-in was cancelled. You can close this window."_s);
                if (error == u"access_denied" || code.isEmpty())
                    finishPending({});
                else
                    failPending(u"sign_in_failed"_s, error);
                return;
            }
            answerBrowser(socket, 200, u"Signed in to Google. You can close this window and return to Zembira."_s);
            // Closing the server stops further redirects while the code is exchanged, and
            // m_pending stays set until the token answer arrives.
            m_pending->server->close();
            // The exchange repeats the redirect URI and sends the verifier whose hash went into
            // the authorization URL.
            const QList<std::pair<QString, QString>> form{{u"grant_type"_s, u"authorization_code"_s},
                                                          {u"code"_s, code},
                                                          {u"redirect_uri"_s, m_pending->redirectUri},
                                                          {u"client_id"_s, m_clientId},
                                                          {u"code_verifier"_s, m_pending->verifier}};
            requestTokens(form, [this](const TokenAnswer &answer) {
                if (!answer.errorCode.isEmpty())
                    failPending(answer.errorCode, answer.message);
                else
                    finishPending(accept(answer));
            });
        });
    }
}

void GoogleSignInPlugin::finishPending(const QVariant &account)
{
    // m_pending is moved out before the answer, so a second finish or fail does nothing, and the
    // server is destroyed when this returns.
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (pending)
        pending->result->success(account);
}

void GoogleSignInPlugin::failPending(const QString &code, const QString &message)
{
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (pending)
        pending->result->error(code, message);
}

void GoogleSignInPlugin::refresh(std::function<void(const TokenAnswer &)> done)
{
    // A missing or empty stored token answers sign_in_required without any network request.
    const std::optional<QString> token = SecretStore::installation().text(kRefreshTokenKey);
    if (!token || token->isEmpty()) {
        TokenAnswer answer;
        answer.errorCode = u"sign_in_required"_s;
        answer.message = u"Please sign in to your Google account."_s;
        done(answer);
        return;
    }
    requestTokens({{u"grant_type"_s, u"refresh_token"_s}, {u"refresh_token"_s, *token}, {u"client_id"_s, m_clientId}},
                  [done = std::move(done)](const TokenAnswer &answer) {
                      // invalid_grant is the only error code requestTokens passes through
                      // unchanged, so this is where a revoked token is recognised.
                      if (answer.errorCode == u"invalid_grant") {
                          // Revoked or expired: forget it, the user signs in again.
                          SecretStore::installation().remove(kRefreshTokenKey);
                          TokenAnswer required = answer;
                          required.errorCode = u"sign_in_required"_s;
                          done(required);
                          return;
                      }
                      done(answer);
                  });
}

void GoogleSignInPlugin::requestTokens(const QList<std::pair<QString, QString>> &form,
                                       std::function<void(const TokenAnswer &)> done)
{
    QByteArray body;
    for (const auto &[name, value] : form)
        body += (body.isEmpty() ? "" : "&") + name.toLatin1() + '=' + QUrl::toPercentEncoding(value);
    QNetworkRequest request(m_tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    QNetworkReply *reply = m_network->post(request, body);
    // With the plug-in as context, the handler does not run after the plug-in is destroyed;
    // deleteLater frees the reply after the handler returns.
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        TokenAnswer answer;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No HTTP status means no answer arrived, so the call reports network_error with the
        // reply's error string.
        if (status == 0) {
            answer.errorCode = u"network_error"_s;
            answer.message = reply->errorString();
            done(answer);
            return;
        }
        const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
        // A 2xx answer without an access_token still counts as a failure.
        if (status < 200 || status > 299 || json.value(u"access_token"_s).toString().isEmpty()) {
            const QString error = json.value(u"error"_s).toString();
            // Only invalid_grant is kept as the code, so refresh can act on it; every other error
            // becomes sign_in_failed. The message falls back from the description to the error,
            // then to the status, as in "The token endpoint answered HTTP 500".
            answer.errorCode = error == u"invalid_grant" ? error : u"sign_in_failed"_s;
            answer.message = json.value(u"error_description"_s).toString();
            if (answer.message.isEmpty())
                answer.message =
                    error.isEmpty() ? u"The token endpoint answered HTTP "_s + QString::number(status) : error;
            done(answer);
            return;
        }
        answer.accessToken = json.value(u"access_token"_s).toString();
        // An empty refresh token leaves the stored one in place, because accept writes only a
        // non-empty token.
        answer.refreshToken = json.value(u"refresh_token"_s).toString();
        answer.idToken = json.value(u"id_token"_s).toString();
        answer.expiresIn = json.value(u"expires_in"_s).toInteger(3600);
        done(answer);
    });
}

QVariantMap GoogleSignInPlugin::accept(const TokenAnswer &answer)
{
    m_accessToken = answer.accessToken;
    // Expiry counts from receipt, so expires_in 3600 means now plus 3600 seconds.
    m_accessExpiry = QDateTime::currentDateTimeUtc().addSecs(answer.expiresIn);
    // An answer without an id token keeps the previous id token and account.
    if (!answer.idToken.isEmpty()) {
        m_idToken = answer.idToken;
        const QVariantMap account = accountFromIdToken(answer.idToken);
        if (!account.isEmpty())
            m_account = account;
    }
    // A failed write only logs a warning; the sign-in still holds for this run.
    if (!answer.refreshToken.isEmpty() && !SecretStore::installation().set(kRefreshTokenKey, answer.refreshToken))
        AppLog::w(LogTag::plugins, u"Google: The sign-in could not be kept for the next start"_s);
    // Returns the account as it stands, which is empty while no id token has yet been decoded.
    return m_account;
}
