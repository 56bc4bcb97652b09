/*
 * Runs the app's analytics start against the host's Firebase plug-ins, with options read from
 * firebase_options.json in the world's data directory. startAnalytics mirrors that start: core
 * initialisation, then AppAnalytics::init, with any exception logged as a warning. AppAnalytics
 * keeps process-wide state, so the fixture resets it before and after every test. Tests that
 * rewrite the options restart the world and reset again. Recorded events are read back from the
 * FirebaseAnalyticsPlugin instance, and logs and channel answers are searched for kApiKey.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/analytics/appanalytics.h"
#include "core/platform/channels.h"
#include "core/platform/firebaseanalytics.h"
#include "core/platform/firebaseauth.h"
#include "core/platform/firebasecore.h"
#include "core/platform/packageinfo.h"
#include "host/appdelegate.h"
#include "host/plugins/firebase_analytics/firebaseanalyticsplugin.h"
#include "hostworld.h"

namespace {

// A recognisable key, so any log or answer containing it shows up in a plain text search.
const QString kApiKey = QStringLiteral("AIzaTESTKEY-never-printed-0123456789ab");

void writeOptions(const QString &dataDir, const QJsonObject &options)
{
    QFile f(dataDir + "/firebase_options.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(options).toJson());
}

// The four fields the tests treat as a complete configuration; callers remove fields to make it
// unusable.
QJsonObject validOptions(const QString &appId = QStringLiteral("1:123456789012:ios:abcdef"))
{
    QJsonObject o;
    o.insert("apiKey", kApiKey);
    o.insert("appId", appId);
    o.insert("projectId", "zembira-test");
    o.insert("messagingSenderId", "123456789012");
    return o;
}

// The library's start: Firebase, then analytics; a failure is only a warning.
QCoro::Task<> startAnalytics(ProviderContainer &container)
{
    try {
        const std::shared_ptr<FirebaseCore> firebase = container.read(firebaseCoreProvider);
        const std::shared_ptr<PackageInfo> packageInfo = container.read(packageInfoProvider);
        co_await firebase->initializeApp();
        // init runs only after initializeApp succeeds; an exception from either one skips
        // analytics entirely.
        co_await AppAnalytics::init(container.messenger(), firebase, packageInfo);
    } catch (const std::exception &e) {
        AppLog::w(LogTag::firebase, QStringLiteral("Init skipped"), AppLog::describe(e));
    }
}

class FirebaseTest : public ::testing::Test
{
protected:
    FirebaseTest() { AppAnalytics::resetForTests(); }
    ~FirebaseTest() override { AppAnalytics::resetForTests(); }
    HostWorld world;
};

} // namespace

TEST_F(FirebaseTest, WithoutConfigurationAnalyticsStaysOff)
{
    LogCapture log;
    await(startAnalytics(world.container));
    // With no options file the core start fails with not-configured, which is logged as the
    // skipped init.
    EXPECT_TRUE(log.text().contains("[Firebase] Init skipped"));
    EXPECT_TRUE(log.text().contains("not-configured"));
    EXPECT_FALSE(AppAnalytics::isActive());
    // Logging while inactive records nothing in the plug-in.
    await(AppAnalytics::logBillCompleted(false, 1, "Cash", 1, 9.5));
    EXPECT_TRUE(world.plugin<FirebaseAnalyticsPlugin>("FirebaseAnalyticsPlugin")->events().isEmpty());
}

TEST_F(FirebaseTest, AnUnusableConfigurationIsTheSameAsNone)
{
    // Removing either apiKey or projectId is enough to make the options unusable.
    for (const char *missing : {"apiKey", "projectId"}) {
        QJsonObject o = validOptions();
        o.remove(QString::fromLatin1(missing));
        writeOptions(world.env.dataDir(), o);
        // The restart makes the host read the rewritten file; the reset clears any active flag
        // left by the previous iteration.
        world.restart();
        AppAnalytics::resetForTests();
        LogCapture log;
        await(startAnalytics(world.container));
        EXPECT_FALSE(AppAnalytics::isActive()) << missing;
        EXPECT_TRUE(log.text().contains("[Firebase] Init skipped")) << missing;
        EXPECT_FALSE(log.text().contains(kApiKey));
    }
}

TEST_F(FirebaseTest, ALongShiftKeepsOnlyTheRecentEvents)
{
    writeOptions(world.env.dataDir(), validOptions());
    await(startAnalytics(world.container));
    ASSERT_TRUE(AppAnalytics::isActive());
    const qsizetype limit = FirebaseAnalyticsPlugin::recentEventLimit;
    // Worked: limit+10 pages plus app_open is limit+11 events; keeping the last limit leaves
    // /page10 through /page(limit+9).
    for (qsizetype i = 0; i < limit + 10; ++i)
        await(AppAnalytics::trackNavigation(QStringLiteral("/page%1").arg(i)));
    const auto &events = world.plugin<FirebaseAnalyticsPlugin>("FirebaseAnalyticsPlugin")->events();
    ASSERT_EQ(events.size(), limit);
    // The app_open event and the ten oldest pages are gone.
    EXPECT_EQ(events.first().parameters.value("screen_name"), "/page10");
    EXPECT_EQ(events.last().parameters.value("screen_name"), QStringLiteral("/page%1").arg(limit + 9));
}

TEST_F(FirebaseTest, WithConfigurationEventsAreCheckedRecordedAndLoggedButTheKeyNeverShows)
{
    writeOptions(world.env.dataDir(), validOptions());
    LogCapture log(true);
    await(startAnalytics(world.container));
    ASSERT_TRUE(AppAnalytics::isActive());
    // A bill from a quotation, passed as true, arrives as the integer 1.
    await(AppAnalytics::logBillCompleted(true, 2, "Card", 5, 250.0));
    await(AppAnalytics::trackNavigation("/billing?quotation=7"));

    const auto *plugin = world.plugin<FirebaseAnalyticsPlugin>("FirebaseAnalyticsPlugin");
    // Three events are expected: app_open from the start, bill_completed, and the screen view.
    ASSERT_EQ(plugin->events().size(), 3);
    EXPECT_EQ(plugin->events()[0].name, "app_open");
    const auto &bill = plugin->events()[1];
    EXPECT_EQ(bill.name, "bill_completed");
    EXPECT_EQ(bill.parameters.value("from_quotation"), QVariant(qint64(1)));
    EXPECT_EQ(bill.parameters.value("value"), QVariant(250.0));
    // Defaults ride along with every event.
    EXPECT_EQ(bill.parameters.value("app_version"), QStringLiteral(ZEMBIRA_VERSION));
    EXPECT_EQ(bill.parameters.value("platform"), AppAnalytics::kPlatform);
    // The route's query is dropped from screen_name.
    EXPECT_EQ(plugin->events()[2].parameters.value("screen_name"), "/billing");

    EXPECT_TRUE(log.text().contains("[Analytics] Firebase ready (Linux, appId=1:123456789012:ios:abcdef)"));
    EXPECT_TRUE(log.text().contains("[Analytics] event bill_completed"));
    EXPECT_FALSE(log.text().contains(kApiKey));

    // The options that reach the library leave the key out.
    MethodChannel core(Channels::firebaseCore, &world.messenger);
    // Calling initializeApp directly over the channel returns the options the library sees.
    const QVariantMap app = await(core.invokeMethod("initializeApp")).toMap();
    EXPECT_EQ(app.value("projectId"), "zembira-test");
    EXPECT_FALSE(QJsonDocument::fromVariant(app).toJson().contains(kApiKey.toUtf8()));
}

TEST_F(FirebaseTest, MalformedEventsAreRefused)
{
    writeOptions(world.env.dataDir(), validOptions());
    await(world.container.read(firebaseCoreProvider)->initializeApp());
    auto analytics = world.container.read(firebaseAnalyticsProvider);

    QVariantMap nested;
    nested.insert("inner", QVariantMap());
    QVariantMap truthValue;
    truthValue.insert("flag", true);
    QVariantMap badParamName;
    badParamName.insert("1st", qint64(1));
    struct Case
    {
        QString name;
        QVariantMap parameters;
    };
    // Refused names are empty, start with a digit, contain a dash or a space, or are 41 characters
    // long. Refused parameters are a nested map, a boolean, or a name starting with a digit.
    const QList<Case> refused{
        {"", {}},
        {"1starts_with_digit", {}},
        {"has-dash", {}},
        {"with space", {}},
        {QString(41, u'a'), {}},
        {"ok_name", nested},
        {"ok_name", truthValue},
        {"ok_name", badParamName},
    };
    for (const Case &c : refused) {
        try {
            await(analytics->logEvent(c.name, c.parameters));
            ADD_FAILURE() << "accepted " << c.name.toStdString();
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.code(), "invalid-argument") << c.name.toStdString();
        }
    }
    // Forty characters is accepted, next to the 41 refused above.
    await(analytics->logEvent(QString(40, u'a'), {}));
    QVariantMap fine;
    fine.insert("text", "x");
    fine.insert("count", qint64(2));
    fine.insert("amount", 2.5);
    await(analytics->logEvent("Z9_ok", fine));
    const auto *plugin = world.plugin<FirebaseAnalyticsPlugin>("FirebaseAnalyticsPlugin");
    // Only the two accepted events are recorded; refused calls add nothing.
    ASSERT_EQ(plugin->events().size(), 2);

    // With collection switched off nothing more is recorded.
    await(analytics->setAnalyticsCollectionEnabled(false));
    await(analytics->logEvent("later", {}));
    EXPECT_EQ(plugin->events().size(), 2);
}

TEST_F(FirebaseTest, AuthenticationWithoutAProvisionedUserHasNone)
{
    auto auth = world.container.read(firebaseAuthProvider);
    EXPECT_FALSE(await(auth->currentUser()).has_value());
    try {
        // With no signed-in user, getIdToken fails with no-current-user instead of answering
        // empty.
        await(auth->getIdToken());
        FAIL() << "a token without a user";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "no-current-user");
    }
}

TEST_F(FirebaseTest, LaunchingConfiguresTheDefaultAppOnlyWhenThereIsNone)
{
    writeOptions(world.env.dataDir(), validOptions());
    AppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    ASSERT_NE(FirebaseApp::defaultApp(), nullptr);
    EXPECT_EQ(FirebaseApp::defaultApp()->options().projectId, "zembira-test");

    // An app that exists as launching begins is kept, whatever the file now says.
    FirebaseApp::resetForTests();
    FirebaseOptions existing;
    existing.apiKey = "k";
    existing.projectId = "already-there";
    ASSERT_TRUE(FirebaseApp::configure(existing));
    LogCapture log;
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(FirebaseApp::defaultApp()->options().projectId, "already-there");
    // The existing app is kept quietly, with no already-configured message.
    EXPECT_FALSE(log.text().contains("already configured"));
}
