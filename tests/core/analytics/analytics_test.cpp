/*
 * Checks the process-wide analytics wrapper against the test environment's fake platform channels.
 * It covers staying off without a Firebase app id, the defaults and app_open event sent at init,
 * the parameter types of bill and quotation events, one screen_view per change of path, and
 * failures that end up as logged warnings. A fixture resets the wrapper's static state before and
 * after each test. configure() supplies an app id and runs init, so later events reach the fake
 * channel.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/analytics/appanalytics.h"
#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "core/platform/firebasecore.h"
#include "core/platform/methodchannel.h"
#include "core/platform/packageinfo.h"
#include "logcapture.h"
#include "testenv.h"

namespace {

// Analytics set up over the environment's platform, as start-up hands it over.
QCoro::Task<> initAnalytics(TestEnv &env)
{
    // init takes the messenger, Firebase core and package info from the container, so tests steer
    // it through the fake plugins' fields.
    return AppAnalytics::init(env.container().messenger(), env.container().read(firebaseCoreProvider),
                              env.container().read(packageInfoProvider));
}

// A fresh world per test; AppAnalytics keeps process-wide state.
class AppAnalyticsTest : public ::testing::Test
{
protected:
    // Reset on both sides, so that neither an earlier test's active state nor this one's carries
    // across.
    AppAnalyticsTest() { AppAnalytics::resetForTests(); }
    ~AppAnalyticsTest() override { AppAnalytics::resetForTests(); }

    void configure()
    {
        // A non-empty app id lets init turn analytics on; an empty one leaves it off.
        env.plugins().firebaseAppId = QStringLiteral("1:123:ios:abc");
        await(initAnalytics(env));
    }

    TestEnv env;
};

} // namespace

TEST_F(AppAnalyticsTest, WithoutFirebaseNothingIsSentAndNothingFails)
{
    // Without an app id, each call completes and nothing goes on the analytics channel.
    await(initAnalytics(env));
    EXPECT_FALSE(AppAnalytics::isActive());
    await(AppAnalytics::logBillCompleted(false, 2, QStringLiteral("Cash"), 3, 10.5));
    await(AppAnalytics::logQuotationSaved(1, 4.0));
    await(AppAnalytics::trackNavigation(QStringLiteral("/dashboard")));
    EXPECT_TRUE(env.plugins().callsOn(Channels::firebaseAnalytics).empty());
}

TEST_F(AppAnalyticsTest, InitSetsDefaultsAndOpensTheApp)
{
    LogCapture log;
    env.plugins().appVersion = QStringLiteral("1.2.3");
    env.plugins().buildNumber = QStringLiteral("45");
    configure();
    EXPECT_TRUE(AppAnalytics::isActive());
    EXPECT_TRUE(env.plugins().analyticsCollectionEnabled);
    EXPECT_EQ(env.plugins().analyticsDefaults.value("app_version"), "1.2.3");
    EXPECT_EQ(env.plugins().analyticsDefaults.value("build_number"), "45");
    EXPECT_EQ(env.plugins().analyticsDefaults.value("platform"), AppAnalytics::kPlatform);
    EXPECT_TRUE(env.plugins().analyticsUserProperties.contains("apple_os"));
    ASSERT_EQ(env.plugins().analyticsEvents.size(), 1u);
    EXPECT_EQ(env.plugins().analyticsEvents.front().name, "app_open");
    // The info line is dropped by the release filter; nothing else is printed.
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(AppAnalyticsTest, AnEmptyAppIdWarnsAndStaysOff)
{
    LogCapture log;
    env.plugins().firebaseAppId = QString();
    await(initAnalytics(env));
    EXPECT_FALSE(AppAnalytics::isActive());
    EXPECT_TRUE(log.contains("[AppAnalytics] GOOGLE_APP_ID missing"));
    EXPECT_TRUE(env.plugins().callsOn(Channels::firebaseAnalytics).empty());
}

TEST_F(AppAnalyticsTest, EventsCarryTheirParametersWithTheirTypes)
{
    configure();
    await(AppAnalytics::logBillCompleted(true, 3, QStringLiteral("UPI"), 7, 123.45));
    await(AppAnalytics::logQuotationSaved(2, 50.0));

    const auto bills = env.plugins().analyticsEventsNamed("bill_completed");
    ASSERT_EQ(bills.size(), 1u);
    const QVariantMap &p = bills.front().parameters;
    // value stays a double and counts go as 64-bit integers. The boolean from_quotation is sent as
    // the integer 1.
    EXPECT_EQ(p.value("value").typeId(), QMetaType::Double);
    EXPECT_EQ(p.value("value").toDouble(), 123.45);
    EXPECT_EQ(p.value("line_count"), QVariant(qint64(3)));
    EXPECT_EQ(p.value("total_units"), QVariant(qint64(7)));
    EXPECT_EQ(p.value("payment_mode"), "UPI");
    EXPECT_EQ(p.value("from_quotation"), QVariant(qint64(1))); // a number, not a truth value
    EXPECT_EQ(p.value("checkout_path"), "standard");

    const auto quotes = env.plugins().analyticsEventsNamed("quotation_saved");
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(quotes.front().parameters.value("line_count"), QVariant(qint64(2)));
    // A whole total still goes as a double.
    EXPECT_EQ(quotes.front().parameters.value("value").typeId(), QMetaType::Double);
}

TEST_F(AppAnalyticsTest, NavigationSendsOneScreenViewPerPathChange)
{
    configure();
    // The query is ignored when paths are compared and the empty location sends nothing. So seven
    // locations give four screen views: /billing?quotation=4 and /dashboard?x=1 repeat the path
    // before them.
    const QStringList locations{"/dashboard", "/billing",   "/billing?quotation=4", "",
                                "/items",     "/dashboard", "/dashboard?x=1"};
    for (const QString &l : locations)
        await(AppAnalytics::trackNavigation(l));
    QStringList sent;
    for (const auto &e : env.plugins().analyticsEventsNamed("screen_view")) {
        sent << e.parameters.value("screen_name").toString();
        EXPECT_EQ(e.parameters.value("screen_class"), "Zembira");
    }
    EXPECT_EQ(sent, QStringList({"/dashboard", "/billing", "/items", "/dashboard"}));
}

TEST_F(AppAnalyticsTest, FailuresAreWarningsNeverExceptions)
{
    configure();
    LogCapture log;
    // Every method answered by refuse throws a PlatformException, so each event below takes the
    // warning path.
    auto refuse = [](const QVariant &) -> QVariant {
        throw PlatformException(QStringLiteral("invalid-argument"), QStringLiteral("refused"));
    };
    env.plugins().answer(Channels::firebaseAnalytics, QStringLiteral("logEvent"), refuse);
    env.plugins().answer(Channels::firebaseAnalytics, QStringLiteral("logScreenView"), refuse);
    EXPECT_NO_THROW(await(AppAnalytics::logBillCompleted(false, 1, QStringLiteral("Cash"), 1, 1.0)));
    EXPECT_NO_THROW(await(AppAnalytics::logQuotationSaved(1, 1.0)));
    EXPECT_NO_THROW(await(AppAnalytics::trackNavigation(QStringLiteral("/reports"))));
    EXPECT_TRUE(log.contains("[Analytics] bill_completed"));
    EXPECT_TRUE(log.contains("[Analytics] quotation_saved"));
    EXPECT_TRUE(log.contains("[Analytics] screen_view"));
    // The failed path is remembered: reporting it again sends nothing more.
    const auto before = env.plugins().callsOn(Channels::firebaseAnalytics).size();
    await(AppAnalytics::trackNavigation(QStringLiteral("/reports")));
    EXPECT_EQ(env.plugins().callsOn(Channels::firebaseAnalytics).size(), before);

    // A channel that fails during init leaves what was done and warns.
    AppAnalytics::resetForTests();
    env.plugins().answer(Channels::firebaseAnalytics, QStringLiteral("setDefaultEventParameters"), refuse);
    await(initAnalytics(env));
    EXPECT_TRUE(log.contains("[Analytics] init"));
    EXPECT_TRUE(AppAnalytics::isActive());
}
