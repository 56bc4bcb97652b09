/*
 * Checks that a HostWorld asks for its generated plugins under 21 keys in a fixed order and keeps
 * each of them except SqliteLibrariesPlugin. It then calls each listed channel over the world's
 * messenger. Every one must have a handler, and an unknown method must raise
 * MissingPluginException or one of the few allowed PlatformException codes. Malformed arguments to
 * preferences, window-manager and URL-launcher methods must come back as "invalid-argument"
 * errors.
 */
#include <gtest/gtest.h>

#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "hostworld.h"

TEST(RegisterGeneratedPlugins, RegistersTheTwentyOnePluginsInOrder)
{
    HostWorld world;
    const QStringList expected{"FirebaseFirestorePlugin",
                               "DeviceInfoPlugin",
                               "FilePickerPlugin",
                               "FileSelectorPlugin",
                               "FirebaseAnalyticsPlugin",
                               "FirebaseAuthPlugin",
                               "FirebaseCorePlugin",
                               "FirebaseStoragePlugin",
                               "BleCentralPlugin",
                               "SecureStoragePlugin",
                               "TimezonePlugin",
                               "GoogleSignInPlugin",
                               "PackageInfoPlugin",
                               "PathProviderPlugin",
                               "PrintingPlugin",
                               "ScreenRetrieverPlugin",
                               "SharePlugin",
                               "PreferencesPlugin",
                               "SqliteLibrariesPlugin",
                               "UrlLauncherPlugin",
                               "WindowManagerPlugin"};
    // The key list is compared whole, so any change of order or count fails here.
    EXPECT_EQ(world.registry->requestedKeys(), expected);
    for (const QString &key : expected) {
        // SqliteLibrariesPlugin is the one key that was asked for but is held as null.
        if (key == u"SqliteLibrariesPlugin")
            EXPECT_EQ(world.registry->plugin(key), nullptr); // registrar asked for and let go
        else
            EXPECT_NE(world.registry->plugin(key), nullptr) << key.toStdString();
    }
}

TEST(HostPlugins, EveryChannelAnswersAndUnknownMethodsAreNotImplemented)
{
    HostWorld world;
    // Each channel of the application library has a host plug-in behind it.
    const QStringList channels{
        Channels::preferences,       Channels::pathProvider, Channels::windowManager,     Channels::screenRetriever,
        Channels::packageInfo,       Channels::timezone,     Channels::urlLauncher,       Channels::firebaseCore,
        Channels::firebaseAnalytics, Channels::firebaseAuth, Channels::firebaseFirestore, Channels::firebaseStorage,
        Channels::deviceInfo,        Channels::filePicker,   Channels::fileSelector,      Channels::bleCentral,
        Channels::secureStorage,     Channels::googleSignIn, Channels::printing,          Channels::share};
    // Each channel is checked for a handler first, then called with a method name that none of
    // them answers.
    for (const QString &name : channels) {
        EXPECT_TRUE(world.messenger.hasHandler(name)) << name.toStdString();
        MethodChannel channel(name, &world.messenger);
        try {
            // The await blocks until the call is answered, so reaching the next line means the
            // unknown method was accepted.
            await(channel.invokeMethod(QStringLiteral("noSuchMethod")));
            ADD_FAILURE() << "answered an unknown method on " << name.toStdString();
        } catch (const MissingPluginException &) {
        } catch (const PlatformException &e) {
            // Services that cannot exist in this build say so; analytics first needs an app.
            const bool expected = (e.code() == u"unavailable" &&
                                   (name == Channels::firebaseFirestore || name == Channels::firebaseStorage)) ||
                                  (e.code() == u"no-app" && name == Channels::firebaseAnalytics);
            // Any other exception code, or either allowed code on a different channel, counts as a
            // failure.
            EXPECT_TRUE(expected) << name.toStdString() << ": " << e.what();
        }
    }
}

TEST(HostPlugins, BadArgumentsAreErrorsNotCrashes)
{
    HostWorld world;
    struct Case
    {
        QString channel;
        QString method;
        QVariant arguments;
    };
    // An integer stands where a string value is expected.
    QVariantMap wrongType;
    wrongType.insert("key", qint64(5));
    // A key with no value beside it.
    QVariantMap noValue;
    noValue.insert("key", "k");
    // Each case breaks the arguments another way: none at all, a wrong value type, a missing
    // value, a string instead of a map, a map without size fields, and a number instead of an
    // address.
    const QList<Case> cases{
        {Channels::preferences, "setBool", QVariant()},
        {Channels::preferences, "setString", wrongType},
        {Channels::preferences, "setInt", noValue},
        {Channels::windowManager, "setTitle", QVariant(QStringLiteral("not a map"))},
        {Channels::windowManager, "setSize", noValue},
        {Channels::urlLauncher, "launch", QVariant(qint64(1))},
    };
    for (const Case &c : cases) {
        MethodChannel channel(c.channel, &world.messenger);
        try {
            await(channel.invokeMethod(c.method, c.arguments));
            // A call that returns normally means the bad arguments were accepted.
            ADD_FAILURE() << c.method.toStdString() << " accepted bad arguments";
        } catch (const PlatformException &e) {
            // Each failure must use the invalid-argument code, not some other error.
            EXPECT_EQ(e.code(), "invalid-argument") << c.method.toStdString() << ": " << e.what();
        }
    }
}
