/*
 * Runs the host's Google sign-in through a browser authorisation with PKCE, a loopback redirect
 * and a fake token endpoint. ScriptedBrowser takes over opening http and https addresses in
 * QDesktopServices, records each authorisation address, and loads the redirect with a scripted
 * query, as a user consenting or declining would. FakeGoogle serves /token from a FakeHttpServer,
 * checks the verifier, code and redirect address against the last address opened, and records each
 * grant type. FakeGoogle keeps a reference to the browser, so the browser must be built first.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "core/platform/googlesignin.h"
#include "core/platform/preferences.h"
#include "fakehttpserver.h"
#include "hostworld.h"

namespace {

QByteArray b64url(const QByteArray &bytes)
{
    // Base64url without padding, the form of JWT parts and of an S256 challenge.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString idToken(const QString &sub, const QString &email)
{
    const QByteArray claims =
        QJsonDocument(QJsonObject{{"sub", sub}, {"email", email}, {"name", "Owner"}}).toJson(QJsonDocument::Compact);
    // Only the header and claims carry content; the third part is a fixed placeholder.
    return QString::fromLatin1(b64url("{\"alg\":\"RS256\"}") + '.' + b64url(claims) + ".c2ln");
}

// The user's browser, scripted: it records the authorisation address it is sent to and, as the
// user would after consenting (or declining), loads the redirect address with the answer.
class ScriptedBrowser : public QObject
{
    Q_OBJECT
public:
    ScriptedBrowser()
    {
        // As URL handler this object's openUrl slot receives every QDesktopServices::openUrl call;
        // the destructor unregisters it so later tests open nothing through it.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    }
    ~ScriptedBrowser() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // What the user does: the query the browser brings back to the redirect address ("{state}" is
    // replaced by the state of the request).
    QString answer = QStringLiteral("code=4/auth-code+x&state={state}");
    QList<QUrl> opened;
    int redirectStatus = 0;

public slots:
    void openUrl(const QUrl &url)
    {
        opened << url;
        const QUrlQuery q(url);
        QString reply = answer;
        // The request's state is copied back percent-encoded, so the state chosen by the flow
        // returns unchanged.
        reply.replace(QStringLiteral("{state}"),
                      QString::fromLatin1(QUrl::toPercentEncoding(q.queryItemValue("state", QUrl::FullyDecoded))));
        // The loopback address comes from the authorisation request itself, and the scripted
        // answer becomes its query.
        QUrl redirect(q.queryItemValue("redirect_uri", QUrl::FullyDecoded) + "/?" + reply);
        QNetworkReply *r = m_network.get(QNetworkRequest(redirect));
        connect(r, &QNetworkReply::finished, this, [this, r] {
            // The loopback server's status: 200 for an accepted redirect, 400 for a refused one.
            redirectStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r->deleteLater();
        });
    }

private:
    QNetworkAccessManager m_network;
};

// Google's token endpoint: it checks the PKCE verifier against the challenge of the authorisation
// request and answers tokens; a refresh answers a fresh access token.
struct FakeGoogle
{
    FakeGoogle(ScriptedBrowser &browser)
    {
        server.start();
        server.route("POST", "/token", [this, &browser](const FakeHttpRequest &r) {
            const QUrlQuery form(QString::fromLatin1(r.body));
            const QString grant = form.queryItemValue("grant_type", QUrl::FullyDecoded);
            grants << grant;
            // A refresh succeeds only with refresh-1, handed out by the first exchange, and
            // answers access-2 with no new refresh token.
            if (grant == "refresh_token") {
                if (form.queryItemValue("refresh_token", QUrl::FullyDecoded) != "refresh-1")
                    return FakeHttpResponse::json(R"({"error":"invalid_grant"})", 400);
                return FakeHttpResponse::json(R"({"access_token":"access-2","expires_in":3599,"id_token":")" +
                                              idToken("g-1", "owner@gmail.com").toLatin1() + "\"}");
            }
            // The exchange is checked against the most recent authorisation address, so only the
            // latest request's verifier fits.
            const QUrlQuery auth(browser.opened.last());
            // S256: the challenge is the base64url SHA-256 of the verifier and must equal the
            // code_challenge sent to the browser.
            const QByteArray challenge = b64url(QCryptographicHash::hash(
                form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1(), QCryptographicHash::Sha256));
            if (challenge != auth.queryItemValue("code_challenge").toLatin1() ||
                form.queryItemValue("code", QUrl::FullyDecoded) != "4/auth-code+x" ||
                form.queryItemValue("redirect_uri", QUrl::FullyDecoded) !=
                    auth.queryItemValue("redirect_uri", QUrl::FullyDecoded))
                return FakeHttpResponse::json(R"({"error":"invalid_grant","error_description":"Bad verifier"})", 400);
            return FakeHttpResponse::json(
                R"({"access_token":"access-1","expires_in":3599,"refresh_token":"refresh-1","id_token":")" +
                idToken("g-1", "owner@gmail.com").toLatin1() + "\"}");
        });
    }
    GoogleSignInConfig config(const QString &clientId = QStringLiteral("123456789012-abc.apps.example"))
    {
        // Client id, scopes and both endpoints on the fake server; an empty client id stands for
        // an unconfigured build.
        return {clientId,
                {"openid", "email", "profile", "https://www.googleapis.com/auth/drive.file"},
                QUrl(server.baseUrl().toString() + "/o/oauth2/v2/auth"),
                QUrl(server.baseUrl().toString() + "/token")};
    }
    FakeHttpServer server;
    QStringList grants;
};

// Gives the PlatformException code, or an empty string when the task completes without one.
QString errorCode(QCoro::Task<std::optional<GoogleAccount>> task)
{
    try {
        await(std::move(task));
    } catch (const PlatformException &e) {
        return e.code();
    }
    return {};
}

} // namespace

TEST(GoogleSignInPlugin, BrowserSignInWithPkceThenSilentSignInAfterARestart)
{
    HostWorld world;
    ScriptedBrowser browser;
    FakeGoogle google(browser);
    auto signIn = world.container.read(googleSignInProvider);
    signIn->configure(google.config());

    const std::optional<GoogleAccount> account = await(signIn->signIn());
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->email, "owner@gmail.com");
    EXPECT_EQ(account->id, "g-1");
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery auth(browser.opened.first());
    EXPECT_EQ(auth.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(auth.queryItemValue("response_type"), "code");
    EXPECT_TRUE(QUrl(auth.queryItemValue("redirect_uri", QUrl::FullyDecoded)).host() == "127.0.0.1");
    EXPECT_TRUE(auth.queryItemValue("scope", QUrl::FullyDecoded).endsWith("auth/drive.file"));
    EXPECT_EQ(await(signIn->authHeaders()).value("Authorization"), "Bearer access-1");
    // The browser's redirect request finishes on its own, so its status is polled for.
    ASSERT_TRUE(pollUntil([&] { return browser.redirectStatus != 0; }));
    EXPECT_EQ(browser.redirectStatus, 200);

    // The refresh token is a secret: in secrets.json only.
    QFile secrets(world.env.dataDir() + "/secrets.json");
    ASSERT_TRUE(secrets.open(QIODevice::ReadOnly));
    EXPECT_TRUE(secrets.readAll().contains("refresh-1"));
    QFile prefs(world.env.dataDir() + "/preferences.json");
    // Passes when preferences.json is absent or does not contain the token.
    EXPECT_FALSE(prefs.open(QIODevice::ReadOnly) && prefs.readAll().contains("refresh-1"));

    world.restart();
    // Invalidating the provider yields a new sign-in object with no account in memory, only the
    // stored refresh token.
    world.container.invalidate(googleSignInProvider);
    signIn = world.container.read(googleSignInProvider);
    signIn->configure(google.config());
    EXPECT_FALSE(signIn->currentUser().has_value());
    const std::optional<GoogleAccount> silent = await(signIn->signInSilently());
    ASSERT_TRUE(silent.has_value());
    EXPECT_EQ(silent->email, "owner@gmail.com");
    // The silent sign-in refreshes through the token endpoint without opening the browser.
    EXPECT_EQ(browser.opened.size(), 1); // no window
    EXPECT_EQ(await(signIn->authHeaders()).value("Authorization"), "Bearer access-2");
    EXPECT_EQ(google.grants, QStringList({"authorization_code", "refresh_token"}));

    // Signing out forgets the refresh token: the next silent sign-in needs the user.
    await(signIn->signOut());
    // After sign-out, silent sign-in answers no account rather than an error.
    EXPECT_FALSE(await(signIn->signInSilently()).has_value());
}

TEST(GoogleSignInPlugin, CancelledForgedAndUnconfiguredSignIns)
{
    HostWorld world;
    ScriptedBrowser browser;
    FakeGoogle google(browser);
    auto signIn = world.container.read(googleSignInProvider);

    // No client id in this build.
    signIn->configure(google.config(QString()));
    // The sign-in fails before any browser is opened.
    EXPECT_EQ(errorCode(signIn->signIn()), "client_configuration_error");
    EXPECT_TRUE(browser.opened.isEmpty());

    signIn->configure(google.config());
    browser.answer = QStringLiteral("error=access_denied&state={state}");
    // Declined consent answers no account, not an error.
    EXPECT_EQ(await(signIn->signIn()), std::nullopt);

    // A redirect with another state is turned away; the sign-in goes on waiting and is then
    // replaced by a new one, which counts as cancelled.
    browser.answer = QStringLiteral("code=4/auth-code+x&state=forged");
    // The forged state makes the loopback answer 400 while the first sign-in keeps waiting.
    auto first = signIn->signIn();
    ASSERT_TRUE(pollUntil([&] { return browser.redirectStatus == 400; }));
    browser.answer = QStringLiteral("code=4/auth-code+x&state={state}");
    // Starting a second sign-in ends the first with no account; only the second exchanges a code,
    // as the grant list shows.
    const std::optional<GoogleAccount> second = await(signIn->signIn());
    EXPECT_EQ(await(std::move(first)), std::nullopt);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(google.grants, QStringList({"authorization_code"}));
}

#include "googlesignin_test.moc"
