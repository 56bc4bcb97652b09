/*
 * Tests the in-process platform messaging layer. MethodChannel objects at both ends of a channel
 * name exchange calls through a shared BinaryMessenger, whose raw handlers must be answered
 * exactly once per message. Preferences loads and writes values through a fake store in TestEnv's
 * plugins. Calls are driven with await and pollUntil. The tests check how errors, unknown methods,
 * dropped or malformed replies, a destroyed messenger and writes racing a load become results or
 * exceptions.
 */
#include <gtest/gtest.h>

#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/platform/preferences.h"
#include "testenv.h"

TEST(MethodChannel, RepliesErrorsAndUnknownMethods)
{
    TestEnv env;
    MethodChannel host(QStringLiteral("test/echo"), &env.messenger());
    // The handler switches on the method name to cover each way a call can end: success echoing
    // the arguments, an error with code, message and details, no answer at all, or notImplemented.
    host.setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        if (call.method == u"echo")
            result->success(call.arguments);
        else if (call.method == u"fail")
            result->error(QStringLiteral("bad"), QStringLiteral("it failed"), qint64(42));
        else if (call.method == u"drop")
            return; // the result is dropped unanswered
        else
            result->notImplemented();
    });
    // Both channels share one name on one messenger, so calls from lib reach host's handler.
    MethodChannel lib(QStringLiteral("test/echo"), &env.messenger());

    const QVariantMap args{{"n", qint64(3)}, {"s", QStringLiteral("x")}};
    EXPECT_EQ(await(lib.invokeMethod(QStringLiteral("echo"), args)), QVariant(args));

    try {
        await(lib.invokeMethod(QStringLiteral("fail")));
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "bad");
        EXPECT_EQ(e.message(), "it failed");
        EXPECT_EQ(e.details().toLongLong(), 42);
    }
    // notImplemented reaches the caller as MissingPluginException, the same as a channel with no
    // handler at all (nobody, below).
    EXPECT_THROW(await(lib.invokeMethod(QStringLiteral("nope"))), MissingPluginException);
    try {
        // The handler returned without answering and let go of its result; the caller still gets
        // an answer, a PlatformException with code no_reply, instead of waiting forever.
        await(lib.invokeMethod(QStringLiteral("drop")));
        FAIL() << "no exception";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "no_reply");
    }
    MethodChannel nobody(QStringLiteral("test/nobody"), &env.messenger());
    EXPECT_THROW(await(nobody.invokeMethod(QStringLiteral("x"))), MissingPluginException);
}

TEST(MethodChannel, MalformedCallIsAnsweredWithAnError)
{
    TestEnv env;
    MethodChannel host(QStringLiteral("test/echo"), &env.messenger());
    bool called = false;
    host.setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodResult> r) {
        called = true;
        r->success();
    });
    std::optional<QByteArray> reply;
    // These raw bytes are the truncated string that the reply test below labels; they cannot be
    // decoded into a call, so the handler never runs and the sender gets an error envelope, whose
    // first byte is 1.
    env.messenger().send(QStringLiteral("test/echo"),
                         QByteArray("\x07\x05"
                                    "ab",
                                    4),
                         [&](std::optional<QByteArray> r) { reply = r; });
    ASSERT_TRUE(pollUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(quint8(reply->at(0)), 1); // error envelope
}

TEST(MethodChannel, OutlivingItsMessengerTouchesNothing)
{
    auto messenger = std::make_unique<BinaryMessenger>();
    MethodChannel channel(QStringLiteral("test/late"), messenger.get());
    channel.setMethodCallHandler([](const MethodCall &, std::shared_ptr<MethodResult> r) { r->success(); });
    // The messenger is destroyed while the channel lives; clearing the handler and invoking
    // afterwards must not touch it, and the call fails with PlatformException.
    messenger.reset();
    channel.setMethodCallHandler(nullptr);
    EXPECT_THROW(await(channel.invokeMethod(QStringLiteral("x"))), PlatformException);
}

TEST(Preferences, ReadsWritesAndKeepsTypes)
{
    TestEnv env;
    env.plugins().preferences.insert(QStringLiteral("n"), qint64(5));
    auto prefs = env.container().read(preferencesProvider);
    await(prefs->ensureLoaded());
    // The stored value is an integer, so getString on the same key gives nullopt: the typed
    // getters do not convert between types.
    EXPECT_EQ(prefs->getInt(QStringLiteral("n")), 5);
    EXPECT_EQ(prefs->getString(QStringLiteral("n")), std::nullopt);
    EXPECT_TRUE(await(prefs->setStringList(QStringLiteral("l"), {QStringLiteral("a"), QStringLiteral("b")})));
    EXPECT_EQ(prefs->getStringList(QStringLiteral("l")), QStringList({"a", "b"}));
    EXPECT_TRUE(env.plugins().preferences.contains(QStringLiteral("l")));
    // With the fake store failing writes, setBool reports false instead of throwing.
    env.plugins().failPreferenceWrites = true;
    EXPECT_FALSE(await(prefs->setBool(QStringLiteral("b"), true)));
}

TEST(BinaryMessenger, AnswersEveryMessageExactlyOnce)
{
    // A raw handler may answer twice, drop its reply, or throw: the sender hears exactly one answer.
    TestEnv env;
    BinaryMessenger &m = env.messenger();
    m.setMessageHandler(QStringLiteral("twice"), [](const QByteArray &, BinaryMessenger::Reply reply) {
        reply(QByteArray("first"));
        reply(QByteArray("second"));
    });
    m.setMessageHandler(QStringLiteral("dropped"), [](const QByteArray &, BinaryMessenger::Reply) {});
    m.setMessageHandler(QStringLiteral("throws"),
                        [](const QByteArray &, BinaryMessenger::Reply) { throw std::runtime_error("boom"); });
    BinaryMessenger::Reply keptForLater;
    m.setMessageHandler(QStringLiteral("later"),
                        [&](const QByteArray &, BinaryMessenger::Reply reply) { keptForLater = reply; });

    struct Case
    {
        const char *channel;
        std::optional<QByteArray> expected;
    };
    for (const Case &c :
         {Case{"twice", QByteArray("first")}, Case{"dropped", std::nullopt}, Case{"throws", std::nullopt}}) {
        std::vector<std::optional<QByteArray>> answers;
        m.send(QString::fromLatin1(c.channel), "x", [&](std::optional<QByteArray> r) { answers.push_back(r); });
        ASSERT_TRUE(pollUntil([&] { return !answers.empty(); })) << c.channel;
        // One more round of events after the first answer gives any duplicate a chance to arrive
        // before the count is checked.
        processEvents();
        ASSERT_EQ(answers.size(), 1u) << c.channel;
        EXPECT_EQ(answers.front(), c.expected) << c.channel;
    }

    std::vector<std::optional<QByteArray>> answers;
    m.send(QStringLiteral("later"), "x", [&](std::optional<QByteArray> r) { answers.push_back(r); });
    processEvents();
    EXPECT_TRUE(answers.empty()); // still pending while the handler holds the reply
    keptForLater(QByteArray("done"));
    // Releasing the held reply after it has answered must not send a second answer; the check for
    // a single "done" would catch one.
    keptForLater = nullptr;
    ASSERT_TRUE(pollUntil([&] { return !answers.empty(); }));
    processEvents();
    EXPECT_EQ(answers, std::vector<std::optional<QByteArray>>{QByteArray("done")});
}

TEST(MethodChannel, MalformedRepliesAreErrorsForTheCaller)
{
    TestEnv env;
    MethodChannel lib(QStringLiteral("test/raw"), &env.messenger());
    const QList<QByteArray> replies{
        QByteArray("\x00\x63", 2), // success envelope with an unknown tag
        QByteArray("\x00\x07\x05"
                   "ab",
                   5),         // truncated string
        QByteArray("\x02", 1), // unknown envelope kind
        QByteArray("\x01\x07\x01"
                   "c",
                   4), // error envelope missing message and details
    };
    // Each reply is malformed in a different way, and each must reach the caller as
    // PlatformException with code codec_error, never as a missing plug-in.
    for (const QByteArray &reply : replies) {
        env.messenger().setMessageHandler(QStringLiteral("test/raw"),
                                          [reply](const QByteArray &, BinaryMessenger::Reply r) { r(reply); });
        try {
            await(lib.invokeMethod(QStringLiteral("m")));
            ADD_FAILURE() << "no exception for " << reply.toHex().toStdString();
        } catch (const MissingPluginException &) {
            ADD_FAILURE() << "malformed reply taken for a missing plug-in";
        } catch (const PlatformException &e) {
            EXPECT_EQ(e.code(), "codec_error") << reply.toHex().toStdString();
        }
    }
}

TEST(Preferences, WritesMadeWhileLoadingSurviveTheLoad)
{
    TestEnv env;
    // The load's snapshot still has dropped and lacks new, so applying it over the pending write
    // and remove would bring dropped back and lose new.
    env.plugins().preferences.insert(QStringLiteral("old"), QStringLiteral("stored"));
    env.plugins().preferences.insert(QStringLiteral("dropped"), true);
    auto prefs = env.container().read(preferencesProvider);
    // The store is asked first and answers before it has seen the writes below.
    auto loading = prefs->ensureLoaded();
    auto writing = prefs->setString(QStringLiteral("new"), QStringLiteral("value"));
    auto removing = prefs->remove(QStringLiteral("dropped"));
    await(std::move(loading));
    EXPECT_TRUE(await(std::move(writing)));
    EXPECT_TRUE(await(std::move(removing)));
    EXPECT_EQ(prefs->getString(QStringLiteral("new")), QStringLiteral("value"));
    EXPECT_EQ(prefs->getString(QStringLiteral("old")), QStringLiteral("stored"));
    EXPECT_FALSE(prefs->containsKey(QStringLiteral("dropped")));
}

TEST(Preferences, AReloadDuringTheFirstLoadAnswersOnceAndKeepsLaterWrites)
{
    TestEnv env;
    env.plugins().preferences.insert(QStringLiteral("n"), qint64(1));
    auto prefs = env.container().read(preferencesProvider);
    int loadedSignals = 0;
    // Counting loaded shows that a reload arriving during the first load emits the signal only
    // once.
    QObject::connect(prefs.get(), &Preferences::loaded, prefs.get(), [&] { ++loadedSignals; });
    // The first load, a read waiting for it, then a reload (as a restore asks) before either answered,
    // and a write made while both reads run.
    auto first = prefs->ensureLoaded();
    auto waiting = prefs->ensureLoaded();
    auto again = prefs->reload();
    auto writing = prefs->setString(QStringLiteral("new"), QStringLiteral("value"));
    await(std::move(first));
    await(std::move(waiting));
    await(std::move(again));
    EXPECT_TRUE(await(std::move(writing)));
    EXPECT_EQ(loadedSignals, 1);
    // The stored n survives, and the write made while both reads ran is not overwritten by either
    // of them.
    EXPECT_EQ(prefs->getInt(QStringLiteral("n")), 1);
    EXPECT_EQ(prefs->getString(QStringLiteral("new")), QStringLiteral("value"));
}
