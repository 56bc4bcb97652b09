/*
 * Drives each platform facade, read from the TestEnv's provider container, against the fake
 * plug-ins. Every call is checked in both directions: what the fake records after it (window
 * options, the launched URL) and how its replies come back as typed values or exceptions. Each
 * test builds its own TestEnv and primes the fake's fields, or installs an answer() for one
 * channel method, before calling. Every task is awaited synchronously, so each assertion sees the
 * state after the call.
 */
#include <gtest/gtest.h>

#include "core/platform/channels.h"
#include "core/platform/firebaseauth.h"
#include "core/platform/firebasecore.h"
#include "core/platform/googlesignin.h"
#include "core/platform/packageinfo.h"
#include "core/platform/pathprovider.h"
#include "core/platform/screenretriever.h"
#include "core/platform/timezoneinfo.h"
#include "core/platform/urllauncher.h"
#include "core/platform/windowcontrol.h"
#include "testenv.h"

// The facades' side of each channel, against the fake plug-ins: arguments go out as the plug-ins
// expect them and replies come back typed.

TEST(WindowControl, SendsTheWindowOptionsAndReadsTheState)
{
    TestEnv env;
    auto window = env.container().read(windowControlProvider);
    // Priming this before any call makes the first isMaximized report true; unmaximize must then
    // flip the fake's flag, which is why the second read expects false.
    env.plugins().window.maximized = true;

    await(window->ensureInitialized());
    EXPECT_TRUE(await(window->isMaximized()));
    await(window->unmaximize());
    EXPECT_FALSE(await(window->isMaximized()));
    await(window->setTitleBarStyle(QStringLiteral("normal"), true));
    await(window->setSize(QSizeF(1200, 700)));
    // The second argument travels with the minimum size and ends up in the fake's
    // devicePixelRatio, checked below as 2.0.
    await(window->setMinimumSize(QSizeF(900, 600), 2.0));
    await(window->setBackgroundColor(QColor::fromRgba(0xFF0E1120)));
    await(window->setTitle(QStringLiteral("Zembira")));
    await(window->center());
    await(window->show());

    // Read back by reference after every call. centerCount of 1 shows that center() sends exactly
    // one call.
    const FakeWindowState &w = env.plugins().window;
    EXPECT_TRUE(w.initialized);
    EXPECT_EQ(w.titleBarStyle, "normal");
    EXPECT_EQ(w.size, QSizeF(1200, 700));
    EXPECT_EQ(w.minimumSize, QSizeF(900, 600));
    EXPECT_EQ(w.devicePixelRatio, 2.0);
    EXPECT_EQ(w.backgroundColor, 0xFF0E1120);
    EXPECT_EQ(w.title, "Zembira");
    EXPECT_EQ(w.centerCount, 1);
    EXPECT_TRUE(w.visible);
}

TEST(WindowControl, ARefusalOrANonBooleanReplyIsAnError)
{
    TestEnv env;
    auto window = env.container().read(windowControlProvider);
    // A reply of the wrong type is not coerced: the string "yes" makes isFullScreen throw
    // PlatformException rather than read as true.
    env.plugins().answer(Channels::windowManager, QStringLiteral("isFullScreen"),
                         [](const QVariant &) { return QVariant(QStringLiteral("yes")); });
    // A PlatformException thrown by the handler reaches the caller with its code intact, as the
    // catch below checks.
    env.plugins().answer(Channels::windowManager, QStringLiteral("setSize"), [](const QVariant &) -> QVariant {
        throw PlatformException(QStringLiteral("invalid-argument"), QStringLiteral("bad size"));
    });
    EXPECT_THROW(await(window->isFullScreen()), PlatformException);
    try {
        await(window->setSize(QSizeF(-1, 5)));
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "invalid-argument");
    }
    // With the whole channel gone there is no handler at all, which surfaces as
    // MissingPluginException, a different type from a refusal.
    env.plugins().unregister(Channels::windowManager);
    EXPECT_THROW(await(window->show()), MissingPluginException);
}

TEST(PlatformFacades, AnswerTypedValues)
{
    TestEnv env;
    // These fields feed the fake's replies for package info and the time zone; the app name is not
    // primed and comes from the fake's own default.
    env.plugins().appVersion = QStringLiteral("2.3.4");
    env.plugins().buildNumber = QStringLiteral("17");
    env.plugins().localTimezone = QStringLiteral("Asia/Kolkata");

    const PackageInfoData info = await(env.container().read(packageInfoProvider)->fromPlatform());
    EXPECT_EQ(info.appName, "Zembira");
    EXPECT_EQ(info.version, "2.3.4");
    EXPECT_EQ(info.buildNumber, "17");
    EXPECT_EQ(await(env.container().read(timeZoneInfoProvider)->localTimezone()), "Asia/Kolkata");

    auto paths = env.container().read(pathProviderProvider);
    // Every directory the fake reports lies under the environment's data directory, so each
    // expected path is dataDir plus a fixed suffix.
    EXPECT_EQ(await(paths->applicationDocumentsDirectory()), env.dataDir() + "/documents");
    EXPECT_EQ(await(paths->temporaryDirectory()), env.dataDir() + "/tmp");
    EXPECT_EQ(await(paths->downloadsDirectory()), env.dataDir() + "/downloads");

    auto urls = env.container().read(urlLauncherProvider);
    // The space in the URL must go out percent-encoded as %20, as the recorded "url" argument
    // shows; launch returns the fake's boolean reply.
    EXPECT_TRUE(await(urls->launch(QUrl(QStringLiteral("https://example.com/a b")))));
    // callsOn lists the calls recorded on one channel in order, so back() is this launch.
    EXPECT_EQ(env.plugins().callsOn(Channels::urlLauncher).back().arguments.toMap().value("url"),
              "https://example.com/a%20b");

    // The reply leaves out x, y, visibleX and any scale. The facade reads these as 0, 0, 0 and
    // 1.0, so visibleY 30 and visibleHeight 1050 give a visible area of (0, 30, 1920, 1050).
    env.plugins().answer(Channels::screenRetriever, QStringLiteral("getPrimaryDisplay"), [](const QVariant &) {
        QVariantMap d;
        d.insert("id", "A");
        d.insert("width", 1920.0);
        d.insert("height", 1080.0);
        d.insert("visibleY", 30.0);
        d.insert("visibleWidth", 1920.0);
        d.insert("visibleHeight", 1050.0);
        return QVariant(d);
    });
    const ScreenDisplay display = await(env.container().read(screenRetrieverProvider)->getPrimaryDisplay());
    EXPECT_EQ(display.geometry, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(display.visibleArea, QRectF(0, 30, 1920, 1050));
    EXPECT_EQ(display.scaleFactor, 1.0);
}

TEST(PlatformFacades, FirebaseWithAndWithoutConfiguration)
{
    TestEnv env;
    auto core = env.container().read(firebaseCoreProvider);
    // With no app id primed the fake refuses with code "not-configured", and hasApps stays false
    // after the refusal.
    try {
        await(core->initializeApp());
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "not-configured");
    }
    EXPECT_FALSE(await(core->hasApps()));

    // Once the id is primed, the same core object initialises and appId returns exactly that id.
    env.plugins().firebaseAppId = QStringLiteral("1:123:ios:abc");
    await(core->initializeApp());
    EXPECT_TRUE(await(core->hasApps()));
    EXPECT_EQ(await(core->appId()), "1:123:ios:abc");

    auto auth = env.container().read(firebaseAuthProvider);
    // With no authUser the current user is nullopt, and asking for a token throws.
    EXPECT_EQ(await(auth->currentUser()), std::nullopt);
    EXPECT_THROW(await(auth->getIdToken()), PlatformException);
    QVariantMap user;
    user.insert("uid", "u1");
    user.insert("email", "shop@example.com");
    // Setting the user and token after the facade was read still takes effect, because each call
    // asks the fake afresh.
    env.plugins().authUser = user;
    env.plugins().authIdToken = QStringLiteral("token");
    const auto signedIn = await(auth->currentUser());
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_EQ(signedIn->email, "shop@example.com");
    EXPECT_EQ(await(auth->getIdToken()), "token");
}

// The account a sign-in answers is also the one the sign-in remembers: both reads of it hold the
// whole account, whichever way it signed in.
TEST(PlatformFacades, ASignedInAccountIsBothAnsweredAndRemembered)
{
    // Both sign-in methods share one body. Each runs in a fresh TestEnv, so an account remembered
    // by one run cannot leak into the other.
    for (const QString &method : {QStringLiteral("signIn"), QStringLiteral("signInSilently")}) {
        SCOPED_TRACE(method.toStdString());
        TestEnv env;
        env.plugins().answer(Channels::googleSignIn, method, [](const QVariant &) -> QVariant {
            // Only this method's reply is overridden; the keys id, email and displayName become
            // the GoogleAccount fields checked below.
            return QVariantMap{{"id", "g-1"}, {"email", "owner@example.com"}, {"displayName", "Owner"}};
        });
        auto signIn = env.container().read(googleSignInProvider);
        const std::optional<GoogleAccount> answered =
            await(method == u"signIn" ? signIn->signIn() : signIn->signInSilently());
        const std::optional<GoogleAccount> remembered = signIn->currentUser();
        for (const std::optional<GoogleAccount> &account : {answered, remembered}) {
            ASSERT_TRUE(account.has_value());
            EXPECT_EQ(account->id, "g-1");
            EXPECT_EQ(account->email, "owner@example.com");
            EXPECT_EQ(account->displayName, "Owner");
        }
    }
}
