/*
 * Checks UpdateNotifier's version comparison and platform matching directly, then runs whole
 * checks against a local fake HTTP server. The fixture serves the version endpoint from whatever
 * `answer` holds, points the notifier at the server through ZEMBIRA_UPDATE_ORIGIN, and claims
 * 1.4.2 as the installed version. check() reads the notifier from the container, awaits one check
 * and returns its state. Tests change `answer` between checks to follow how the state, dismissal
 * and errors track the server.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/platform/packageinfo.h"
#include "core/platform/preferences.h"
#include "envvarguard.h"
#include "fakehttpserver.h"
#include "features/settings/domain/updatenotifier.h"
#include "testenv.h"

TEST(UpdateCheck, VersionComparison)
{
    struct Case
    {
        const char *installed, *latest;
        bool newer;
    };
    // Parts are compared as numbers: 10 beats 2, and 1.4.10 beats 1.4.9. A missing trailing part
    // equals zero, and a fourth part on the latest version does not count. An installed part that
    // is not a number, as in 1.2b.0, lets 1.1.0 count as newer.
    for (const Case &c : {Case{"1.4.2", "1.5.0", true}, Case{"1.4.2", "1.4.2", false}, Case{"1.4.10", "1.4.9", false},
                          Case{"1.4", "1.4.0", false}, Case{"1.4", "1.4.1", true}, Case{"1.4.2", "1.4.2.7", false},
                          Case{"1.2b.0", "1.1.0", true}, Case{"2.0.0", "10.0.0", true}}) {
        SCOPED_TRACE(std::string(c.installed) + " → " + c.latest);
        EXPECT_EQ(UpdateNotifier::isNewer(QString::fromLatin1(c.installed), QString::fromLatin1(c.latest)), c.newer);
    }
}

TEST(UpdateCheck, DownloadAddressMustNameThisPlatform)
{
    EXPECT_TRUE(UpdateNotifier::downloadUrlMatchesPlatform("https://x.example/dl?platform=Linux"));
    // A wrong platform, no query, an empty address and an empty platform value are all rejected;
    // "Linux" passing shows the match ignores case.
    for (const char *url :
         {"https://x.example/dl?platform=windows", "https://x.example/dl", "", "https://x.example/dl?platform="})
        EXPECT_FALSE(UpdateNotifier::downloadUrlMatchesPlatform(QString::fromLatin1(url))) << url;
}

class UpdateServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The route reads `answer` when each request arrives, so reassigning it between checks
        // changes what the next check receives.
        server.route("GET", "/api/version.php", [this](const FakeHttpRequest &) { return answer; });
        // The guard is created only after the server has started, because it needs the server's
        // base URL.
        origin = std::make_unique<EnvVarGuard>("ZEMBIRA_UPDATE_ORIGIN", server.baseUrl().toString().toUtf8());
        env.plugins().appVersion = QStringLiteral("1.4.2");
    }
    UpdateState check()
    {
        auto n = env.container().read(updateProvider);
        await(n->checkForUpdate());
        return n->state();
    }
    TestEnv env;
    FakeHttpServer server;
    std::unique_ptr<EnvVarGuard> origin;
    FakeHttpResponse answer;
};

TEST_F(UpdateServer, AnswersBecomeTheStateAndDismissalHoldsForThatVersionOnly)
{
    answer = FakeHttpResponse::json(
        R"({"version":"1.5.0","notes":"Faster","download_url":" https://dl.example/z?platform=linux "})");
    UpdateState s = check();
    ASSERT_EQ(server.requests().size(), 1u);
    // The query carries the installed version and the platform name.
    EXPECT_EQ(server.requests()[0].query.toString(), "v=1.4.2&platform=linux");
    EXPECT_TRUE(s.hasUpdate);
    EXPECT_FALSE(s.mandatory);
    EXPECT_EQ(s.currentVersion, "1.4.2");
    EXPECT_EQ(s.notes, "Faster");
    // Spaces around download_url are trimmed from the stored address.
    EXPECT_EQ(s.downloadUrl.toStdString(), "https://dl.example/z?platform=linux");
    EXPECT_FALSE(s.error.has_value());

    auto n = env.container().read(updateProvider);
    await(n->dismissUpdate());
    EXPECT_TRUE(n->state().dismissed);
    EXPECT_EQ(env.plugins().preferences.value("update_dismissed_version").toString(), "1.5.0");
    EXPECT_TRUE(check().dismissed);

    // A mandatory answer clears the dismissal even for the same version. With no download_url, the
    // address falls back to the origin plus /download?platform=linux.
    answer = FakeHttpResponse::json(R"({"version":"1.5.0","mandatory":true})");
    s = check();
    EXPECT_FALSE(s.dismissed);
    EXPECT_EQ(s.downloadUrl.toStdString(), server.baseUrl().toString().toStdString() + "/download?platform=linux");
    answer = FakeHttpResponse::json(R"({"version":"1.5.1"})");
    EXPECT_FALSE(check().dismissed);
    // An answer without a version reports no update.
    answer = FakeHttpResponse::json(R"({"notes":"none"})");
    EXPECT_FALSE(check().hasUpdate);
}

TEST_F(UpdateServer, FailuresKeepTheEarlierFindingsAndSayWhy)
{
    answer = FakeHttpResponse::json(R"({"version":"1.5.0"})");
    check();
    struct Case
    {
        const char *name;
        FakeHttpResponse response;
        const char *mentions;
    };
    FakeHttpResponse hang;
    hang.hang = true;
    // Each failure must report an error that names its cause while keeping the 1.5.0 finding from
    // the first check. The hang case expects the message to mention an 8-second limit.
    for (const Case &c : {Case{"503", FakeHttpResponse::text("down", 503), "HTTP 503"},
                          Case{"not json", FakeHttpResponse::text("<html>"), "JSON"},
                          Case{"wrong type", FakeHttpResponse::json(R"({"version":15})"), "version"},
                          Case{"mandatory not a boolean",
                               FakeHttpResponse::json(R"({"version":"1.6.0","mandatory":"yes"})"), "mandatory"},
                          Case{"no answer", hang, "8 seconds"}}) {
        SCOPED_TRACE(c.name);
        answer = c.response;
        const UpdateState s = check();
        ASSERT_TRUE(s.error.has_value());
        EXPECT_TRUE(s.error->contains(QLatin1String(c.mentions))) << s.error->toStdString();
        EXPECT_FALSE(s.isChecking);
        EXPECT_TRUE(s.hasUpdate);
        EXPECT_EQ(s.version, "1.5.0");
    }
}

// A notifier let go while it asks the platform for the installed version (the shell closing, a
// restore rebuilding the providers) ends the check there: nothing of it is touched again, and the
// update server is never asked.
TEST_F(UpdateServer, ANotifierLetGoDuringTheVersionQueryEndsItsCheck)
{
    answer = FakeHttpResponse::json(R"({"version":"1.5.0"})");
    auto notifier = std::make_shared<UpdateNotifier>(env.container().read(packageInfoProvider),
                                                     env.container().read(preferencesProvider));
    // The check is started, and then the only owner is dropped; awaiting it afterwards must finish
    // without a request ever reaching the server.
    QCoro::Task<> check = notifier->checkForUpdate();
    notifier.reset();
    await(std::move(check));
    EXPECT_TRUE(server.requests().empty());
}
