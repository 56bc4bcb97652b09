/*
 * Exercises the preferences plug-in and its PreferenceStore file: types kept across restarts,
 * recovery from damaged files and entries, failed and interrupted writes, and the batching of
 * changes that arrive together. Most tests go through the Preferences facade or a MethodChannel on
 * a HostWorld's messenger, then open the file with a fresh PreferenceStore to see what reached the
 * disk. PreferenceStore::setInterruptHookForTests runs a callback once in each rewrite, after the
 * new version is begun and before it replaces the old one. The tests use it to kill a child
 * process mid-write, to count rewrites or to stall one; any test that installs it in this process
 * clears it again. An empty string from set() means success.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/platform/preferences.h"
#include "core/state/shopprofile.h"
#include "host/hostpaths.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "host/plugins/preferences/preferencestore.h"
#include "filesizelimit.h"
#include "hostworld.h"

namespace {
// Returns an empty array for a missing or unreadable file, so a comparison against earlier bytes
// fails instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(PreferencesPlugin, ValuesKeepTheirTypesAcrossARestart)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    EXPECT_TRUE(await(prefs->setBool("flag", false)));
    // The store writes ints as text (see the hand-written files below), so the largest qint64 must
    // come back exactly rather than rounded through a double.
    EXPECT_TRUE(await(prefs->setInt("big", std::numeric_limits<qint64>::max())));
    EXPECT_TRUE(await(prefs->setInt("negative", -3)));
    EXPECT_TRUE(await(prefs->setDouble("whole", 5.0)));
    EXPECT_TRUE(await(prefs->setDouble("fraction", 0.1)));
    // JSON has no infinity, so this value must come through the store's own encoding.
    EXPECT_TRUE(await(prefs->setDouble("infinite", std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(await(prefs->setString("text", QStringLiteral("₹ हिंदी \"quoted\"\n"))));
    // A null string is still a stored string; on reload it must be present, not missing.
    EXPECT_TRUE(await(prefs->setString("empty", QString())));
    EXPECT_TRUE(await(prefs->setStringList("methods", {"Cash", "Card", "UPI"})));
    EXPECT_TRUE(await(prefs->setStringList("none", {})));
    EXPECT_TRUE(await(prefs->setString("gone", "x")));
    EXPECT_TRUE(await(prefs->remove("gone")));
    EXPECT_TRUE(QFile::exists(world.env.dataDir() + "/preferences.json"));

    // restart rebuilds the plug-ins from the file. Invalidating the provider makes the facade load
    // again instead of answering from what it held.
    world.restart();
    world.container.invalidate(preferencesProvider);
    prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    EXPECT_EQ(prefs->getBool("flag"), false);
    EXPECT_EQ(prefs->getInt("big"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(prefs->getInt("negative"), -3);
    EXPECT_EQ(prefs->getDouble("whole"), 5.0);
    EXPECT_EQ(prefs->getInt("whole"), std::nullopt); // a whole double stays a double
    EXPECT_EQ(prefs->getDouble("fraction"), 0.1);
    EXPECT_EQ(prefs->getDouble("infinite"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(prefs->getString("text"), QStringLiteral("₹ हिंदी \"quoted\"\n"));
    EXPECT_EQ(prefs->getString("empty"), QString());
    EXPECT_EQ(prefs->getStringList("methods"), QStringList({"Cash", "Card", "UPI"}));
    EXPECT_EQ(prefs->getStringList("none"), QStringList());
    EXPECT_FALSE(prefs->containsKey("gone"));

    // clear must empty the file too: the plug-in rebuilt by restart reads only the file and must
    // find no values.
    EXPECT_TRUE(await(prefs->clear()));
    world.restart();
    const auto *plugin = world.plugin<PreferencesPlugin>("PreferencesPlugin");
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->store().values().isEmpty());
}

TEST(PreferenceStore, NaNSurvivesTheFile)
{
    TestEnv env;
    const QString path = env.dataDir() + "/p.json";
    PreferenceStore store(path);
    // JSON has no NaN either; the value must survive being written and read by a new store.
    EXPECT_EQ(store.set("nan", PreferenceStore::Type::Double, std::nan("")), QString());
    EXPECT_TRUE(std::isnan(PreferenceStore(path).values().value("nan").toDouble()));
}

TEST(PreferenceStore, AnInterruptedWriteLeavesThePreviousStore)
{
    TestEnv env;
    const QString path = env.dataDir() + "/preferences.json";
    {
        PreferenceStore store(path);
        ASSERT_EQ(store.set("shop_name", PreferenceStore::Type::String, QStringLiteral("Old Name")), QString());
    }
    const QByteArray before = readFile(path);

    // A child process dies half-way through writing the next version, as a crash or power cut would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is installed only in the child. _exit skips destructors and exit handlers, so
        // the store cannot finish or tidy up, just as in a crash; the code 42 tells this exit
        // apart from any other.
        PreferenceStore::setInterruptHookForTests([] { _exit(42); });
        PreferenceStore store(path);
        // A 100000-character value makes the new version plainly different from the old one.
        store.set("shop_name", PreferenceStore::Type::String, QString(100000, u'N'));
        _exit(0); // not reached
    }
    int status = 0;
    // The child must have ended through the hook, not by a signal or a normal exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    // The old file must be unchanged byte for byte.
    EXPECT_EQ(readFile(path), before);
    PreferenceStore reopened(path);
    EXPECT_EQ(reopened.values().value("shop_name"), "Old Name");
    // The half-written leftover does not stop the next write.
    EXPECT_EQ(reopened.set("shop_name", PreferenceStore::Type::String, QStringLiteral("New")), QString());
    EXPECT_EQ(PreferenceStore(path).values().value("shop_name"), "New");
}

TEST(PreferenceStore, AFileWithNoEntriesToReadIsSetAsideAndTheStoreStartsEmpty)
{
    // Files that cannot be used as a whole: cut off mid-value, a JSON array, an object with no
    // values, and raw bytes. The explicit length 10 keeps the bytes after the embedded zero, which
    // a C-string constructor would cut off.
    const QList<QByteArray> bad{
        "{\"version\":1,\"values\":{\"a\":{\"type\":\"bool\",\"value\":tr", // truncated
        "[1,2,3]",                                                          // not an object
        "{\"version\":1}",                                                  // no values
        QByteArray("\xff\xfe\x00garbage", 10),
    };
    for (const QByteArray &content : bad) {
        // A fresh TestEnv for each case, so a .bad file left by one case cannot satisfy the next.
        TestEnv env;
        LogCapture log;
        const QString path = env.dataDir() + "/preferences.json";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        PreferenceStore store(path);
        EXPECT_TRUE(store.values().isEmpty());
        // The whole file is moved aside unchanged as path.bad before the store starts empty.
        EXPECT_EQ(readFile(path + ".bad"), content);
        EXPECT_TRUE(log.text().contains("PreferenceStore: unreadable preference file set aside"));
        // Writes still work afterwards and land in a readable file.
        EXPECT_EQ(store.set("k", PreferenceStore::Type::Bool, true), QString());
        EXPECT_EQ(PreferenceStore(path).values().value("k"), true);
    }
}

TEST(PreferenceStore, OnlyTheEntriesThatDoNotReadAreSetAside)
{
    // Two entries that must survive every case; the int is kept as the text "57".
    const QByteArray good = "\"isDarkMode\":{\"type\":\"bool\",\"value\":true},"
                            "\"bill_number_counter\":{\"type\":\"int\",\"value\":\"57\"}";
    struct Case
    {
        const char *what;
        QByteArray badEntry;
        int version;
    };
    // Each case adds one entry named future that cannot be read: an unknown type, an int that is
    // no number, a bool holding text, a value that is no entry object, or an unknown type in a
    // version 2 file.
    const std::vector<Case> cases{
        {"unknown type", "\"future\":{\"type\":\"colour\",\"value\":\"#fff\"}", 1},
        {"int that is not a number", "\"future\":{\"type\":\"int\",\"value\":\"x\"}", 1},
        {"bool holding text", "\"future\":{\"type\":\"bool\",\"value\":\"yes\"}", 1},
        {"not an entry", "\"future\":3", 1},
        {"a newer build's file", "\"future\":{\"type\":\"decimal\",\"value\":\"1.5\"}", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        LogCapture log;
        const QString path = env.dataDir() + "/preferences.json";
        const QByteArray original =
            "{\"version\":" + QByteArray::number(c.version) + ",\"values\":{" + good + "," + c.badEntry + "}}";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        PreferenceStore store(path);
        EXPECT_EQ(store.values().value("isDarkMode"), true);
        EXPECT_EQ(store.values().value("bill_number_counter"), qint64(57));
        EXPECT_FALSE(store.values().contains("future"));
        EXPECT_EQ(store.unreadableKeys(), QStringList{"future"});
        EXPECT_TRUE(log.text().contains("unreadable preference entries set aside: future"));
        // The original file is kept byte for byte as .original.
        EXPECT_EQ(readFile(path + ".original"), original);
        // The .bad file is itself in store format, and parse finds future among its unreadable
        // entries.
        const auto aside = PreferenceStore::parse(readFile(path + ".bad"));
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->unreadable.keys(), QStringList{"future"});

        // A rewrite keeps the unreadable entry as it was, so the next start sees it unreadable
        // again instead of missing; setting the key replaces it.
        EXPECT_EQ(store.set("shop_name", PreferenceStore::Type::String, QStringLiteral("Tea Stall")), QString());
        EXPECT_EQ(PreferenceStore(path).unreadableKeys(), QStringList{"future"});
        EXPECT_EQ(store.set("future", PreferenceStore::Type::Bool, false), QString());
        const PreferenceStore again(path);
        EXPECT_TRUE(again.unreadableKeys().isEmpty());
        EXPECT_EQ(again.values().value("future"), false);
        // The other entries survive both rewrites.
        EXPECT_EQ(again.values().value("bill_number_counter"), qint64(57));
    }
}

TEST(PreferenceStore, AnEntryOverOneMegabyteIsSetAsideAndTheRestLoads)
{
    TestEnv env;
    const QString path = env.dataDir() + "/preferences.json";
    // 2 MiB is over the one-megabyte limit per entry that this test relies on.
    const QByteArray huge(2 * 1024 * 1024, 'a');
    const QByteArray large(900 * 1024, 'b'); // big, but within what an entry may hold
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"version\":1,\"values\":{\"bill_number_counter\":{\"type\":\"int\",\"value\":\"57\"},"
                "\"notes\":{\"type\":\"string\",\"value\":\"" +
                huge +
                "\"},"
                "\"receipt_footer\":{\"type\":\"string\",\"value\":\"" +
                large + "\"}}}");
    }
    // True while .bad still holds the huge value whole. Latin-1 conversion is exact here because
    // the value is all 'a'.
    const auto asideHolds = [&] {
        const QJsonObject aside = QJsonDocument::fromJson(readFile(path + ".bad")).object();
        return aside.value("values").toObject().value("notes").toObject().value("value").toString().toLatin1() == huge;
    };
    {
        PreferenceStore store(path);
        EXPECT_EQ(store.values().value("bill_number_counter"), qint64(57));
        // The 900 KiB value loads whole.
        EXPECT_EQ(store.values().value("receipt_footer").toString().size(), large.size());
        EXPECT_FALSE(store.values().contains("notes"));
        EXPECT_EQ(store.unreadableKeys(), QStringList{"notes"});
        EXPECT_TRUE(asideHolds());

        // The next write leaves the huge entry out of the file; the key stays known as unreadable.
        EXPECT_EQ(store.set("bill_number_counter", PreferenceStore::Type::Int, qint64(58)), QString());
        EXPECT_LT(QFileInfo(path).size(), qint64(huge.size()));
    }
    {
        PreferenceStore store(path);
        // After reopening, the key is still reported unreadable even though its value is no longer
        // in the file.
        EXPECT_EQ(store.unreadableKeys(), QStringList{"notes"});
        EXPECT_EQ(store.values().value("bill_number_counter"), qint64(58));
        // What was set aside at the first start is still there.
        EXPECT_TRUE(asideHolds());
        // Setting the key replaces the unreadable mark, as the fresh store below shows.
        EXPECT_EQ(store.set("notes", PreferenceStore::Type::String, QStringLiteral("short")), QString());
    }
    const PreferenceStore again(path);
    EXPECT_TRUE(again.unreadableKeys().isEmpty());
    EXPECT_EQ(again.values().value("notes"), QStringLiteral("short"));
}

TEST(PreferencesPlugin, AnUnreadableEntryKeepsTheRestAndTheStoreSaysWhichKeyItWas)
{
    HostWorld world;
    const QString path = HostPaths::preferencesFile();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"version\":1,\"values\":{\"isDarkMode\":{\"type\":\"bool\",\"value\":true},"
                "\"onboarding_welcome_tour_completed\":{\"type\":\"bool\",\"value\":true},"
                "\"bill_number_counter\":{\"type\":\"int\",\"value\":\"57\"},"
                "\"printer_profile\":{\"type\":\"blob\",\"value\":\"AAEC\"}}}");
    }
    // restart makes the plug-in read the hand-written file rather than the one it loaded at start.
    world.restart();
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    // One bad entry is not a failed read; readFailed stays false while the other three keys load.
    EXPECT_FALSE(prefs->readFailed());
    EXPECT_EQ(prefs->getBool("isDarkMode"), true);
    EXPECT_EQ(prefs->getBool("onboarding_welcome_tour_completed"), true);
    EXPECT_EQ(prefs->getInt("bill_number_counter"), 57);
    // Only the entry of unknown type is marked unreadable.
    EXPECT_TRUE(prefs->isUnreadable("printer_profile"));
    EXPECT_FALSE(prefs->isUnreadable("isDarkMode"));
    EXPECT_TRUE(readFile(path + ".bad").contains("printer_profile"));
}

TEST(PreferencesPlugin, AFailedWriteIsReportedAndChangesNothing)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    ASSERT_TRUE(await(prefs->setString("kept", "yes")));
    const QString path = world.env.dataDir() + "/preferences.json";
    const QByteArray before = readFile(path);

    // The store's folder turns into a file: no new version can be written next to the old one.
    const QString dir = world.env.dataDir();
    // The file and its folder are moved away and a plain file is put where the folder was, so the
    // next write has nowhere to go.
    ASSERT_TRUE(QFile::rename(path, dir + "/moved.json"));
    ASSERT_TRUE(QDir(dir).rename(dir, dir + ".away"));
    {
        QFile blocker(dir);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // A raw channel rather than the facade, so that the error code can be checked; the facade
    // answers only true or false.
    MethodChannel channel(Channels::preferences, &world.messenger);
    QVariantMap args;
    args.insert("key", "kept");
    args.insert("value", "no");
    try {
        await(channel.invokeMethod("setString", args));
        FAIL() << "the write was reported as done";
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.code(), "write_failed");
    }
    // The in-memory value stays as it was, because a failed write changes nothing.
    EXPECT_EQ(world.plugin<PreferencesPlugin>("PreferencesPlugin")->store().values().value("kept"), "yes");
    // Undone in reverse order, so the file can be compared with its bytes from before.
    QFile::remove(dir);
    QDir().rename(dir + ".away", dir);
    QFile::rename(dir + "/moved.json", path);
    EXPECT_EQ(readFile(path), before);
}

// A disk that fills while the file is rewritten: the new bytes wait in the save file's buffer and
// only part of them reaches the disk when it is written out. The old file stays byte for byte, no
// temporary file is left beside it, and the caller hears of the failure; once there is room again
// the next write lands.
TEST(PreferencesPlugin, AWriteTheDiskCannotHoldWhollyLeavesTheOldFile)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    ASSERT_TRUE(await(prefs->setString("shop_name", "Annapurna")));
    const QString path = HostPaths::preferencesFile();
    const QByteArray before = readFile(path);
    const QDir folder = QFileInfo(path).absoluteDir();
    // The file list from before; the same list afterwards shows that no temporary file was left.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
    // Far below the buffer's size, so that nothing reaches the disk before the file is committed.
    const QString footer(2000, u'F');
    {
        // Files may grow to only 100 bytes beyond the current file, too little for a
        // 2000-character footer, so writing out the save file fails.
        FileSizeLimit full(before.size() + 100);
        ASSERT_TRUE(full.applied());
        EXPECT_FALSE(await(prefs->setString("receipt_footer", footer)));
    }
    // The old file is unchanged, no file is added and the value is not in memory.
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_FALSE(world.plugin<PreferencesPlugin>("PreferencesPlugin")->store().values().contains("receipt_footer"));

    // Once the limit's scope has ended, the same write succeeds.
    EXPECT_TRUE(await(prefs->setString("receipt_footer", footer)));
    const PreferenceStore file(path);
    EXPECT_EQ(file.values().value("receipt_footer"), footer);
    EXPECT_EQ(file.values().value("shop_name"), "Annapurna");
}

namespace {
// Counts the rewrites of the preference file while it lives.
struct RewriteCounter
{
    // Replaces any earlier hook; the destructor clears it, so counting stops with the scope.
    RewriteCounter()
    {
        PreferenceStore::setInterruptHookForTests([this] { ++rewrites; });
    }
    ~RewriteCounter() { PreferenceStore::setInterruptHookForTests(nullptr); }
    int rewrites = 0;
};
} // namespace

TEST(PreferencesPlugin, AShopProfileSaveReachesTheFileInOneRewrite)
{
    HostWorld world;
    auto profile = std::make_shared<ShopProfileNotifier>(world.container.read(preferencesProvider));
    await(profile->whenLoaded());
    ShopProfile p;
    p.shopName = QStringLiteral("Annapurna Tiffins");
    p.phone = QStringLiteral("+91 98450 12345");
    p.receiptFooterLine1 = QStringLiteral("Thank you, visit again");
    p.pricesIncludeTax = true;
    p.logoPath = QStringLiteral("/logos/annapurna.png");

    // The counter starts after the profile has loaded, so only the save's rewrites are counted.
    RewriteCounter counter;
    await(profile->saveProfile(p));
    // Several fields saved together must reach the file in one rewrite, not one rewrite per key.
    EXPECT_EQ(counter.rewrites, 1);
    EXPECT_EQ(profile->state().shopName, p.shopName);

    const PreferenceStore file(HostPaths::preferencesFile());
    EXPECT_EQ(file.values().value(ShopProfileKeys::shopName), p.shopName);
    EXPECT_EQ(file.values().value(ShopProfileKeys::receiptFooterLine1), p.receiptFooterLine1);
    EXPECT_EQ(file.values().value(ShopProfileKeys::pricesIncludeTax), true);
    // logoPath is optional; the file holds the string inside it.
    EXPECT_EQ(file.values().value(ShopProfileKeys::logoPath), *p.logoPath);
}

TEST(PreferencesPlugin, ChangesSentTogetherAreAnsweredEachAndFailTogether)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    ASSERT_TRUE(await(prefs->setString("kept", "yes")));
    MethodChannel channel(Channels::preferences, &world.messenger);

    // A read sent behind writes sees them; a no-op remove in the batch is answered too.
    {
        RewriteCounter counter;
        // Sent without awaiting, so all four wait in the same event-loop turn and form one batch.
        // The getAll behind them must already see b.
        auto first = prefs->setString("a", "1");
        auto second = prefs->setInt("b", 2);
        auto gone = prefs->remove("never_there");
        auto all = channel.invokeMethod("getAll");
        EXPECT_EQ(await(std::move(all)).toMap().value("b"), qint64(2));
        EXPECT_TRUE(await(std::move(first)));
        EXPECT_TRUE(await(std::move(second)));
        EXPECT_TRUE(await(std::move(gone)));
        // Three changes, one of them a no-op, cost a single rewrite.
        EXPECT_EQ(counter.rewrites, 1);
    }

    // The folder turns into a file: the whole batch fails, every caller hears it, nothing changes.
    const QString path = HostPaths::preferencesFile();
    const QByteArray before = readFile(path);
    const QString dir = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::rename(path, dir + "/moved.json"));
    ASSERT_TRUE(QDir(dir).rename(dir, dir + ".away"));
    {
        QFile blocker(dir);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // A batch sent against the blocked folder; each caller must get false.
    auto a = prefs->setString("kept", "no");
    auto b = prefs->setBool("flag", true);
    auto c = prefs->remove("a");
    EXPECT_FALSE(await(std::move(a)));
    EXPECT_FALSE(await(std::move(b)));
    EXPECT_FALSE(await(std::move(c)));
    const auto &store = world.plugin<PreferencesPlugin>("PreferencesPlugin")->store();
    EXPECT_EQ(store.values().value("kept"), "yes");
    EXPECT_FALSE(store.values().contains("flag"));
    // a, written by the successful batch, must not be removed by the failed one.
    EXPECT_EQ(store.values().value("a"), "1");
    QFile::remove(dir);
    QDir().rename(dir + ".away", dir);
    QFile::rename(dir + "/moved.json", path);
    EXPECT_EQ(readFile(path), before);
}

TEST(PreferencesPlugin, ChangesWaitingBehindASlowDiskAreReadAtOnceAndWrittenAsTheNewestState)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    // The first rewrite stalls half-way, as on a busy disk, until the test lets it go on.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> rewrites = 0;
    // Only the first rewrite waits, for at most five seconds, so a test that never releases it
    // still ends.
    PreferenceStore::setInterruptHookForTests([&] {
        if (rewrites++ == 0)
            released.wait_for(std::chrono::seconds(5));
    });
    auto first = prefs->setInt("n", 0);
    // Waits until the first rewrite has reached the hook and is stalled there.
    ASSERT_TRUE(pollUntil([&] { return rewrites == 1; }));
    std::vector<QCoro::Task<bool>> later;
    for (int i = 1; i <= 20; ++i) {
        later.push_back(prefs->setInt("n", i));
        processEvents(); // each its own batch
    }
    MethodChannel channel(Channels::preferences, &world.messenger);
    // Reads are answered from memory at once, so they see 20 while the first rewrite is still
    // stalled.
    EXPECT_EQ(await(channel.invokeMethod("getAll")).toMap().value("n"), qint64(20));

    release.set_value();
    EXPECT_TRUE(await(std::move(first)));
    for (auto &task : later)
        EXPECT_TRUE(await(std::move(task)));
    EXPECT_EQ(rewrites, 2); // the twenty waiting states became one rewrite of the newest
    // Cleared before the file is opened again here.
    PreferenceStore::setInterruptHookForTests(nullptr);
    EXPECT_EQ(PreferenceStore(HostPaths::preferencesFile()).values().value("n"), qint64(20));
}

// A quit ends the event loop wherever it stands: changes the application sent just before it, still
// waiting in the loop, reach the store and its file before the plug-ins go. A message to a channel
// nobody listens on is answered through the loop, not inside the host's teardown.
TEST(PreferencesPlugin, ChangesSentJustBeforeThePlugInsGoAreWritten)
{
    HostWorld world;
    auto prefs = world.container.read(preferencesProvider);
    await(prefs->ensureLoaded());
    auto counter = prefs->setInt("bill_number_counter", 7);
    auto day = prefs->setString("bill_number_last_date", "2026-12-16");
    bool unheardAnswered = false;
    // A message to a channel with no handler. Its reply must not run inside restart, only on a
    // later turn of the event loop.
    world.messenger.send("nobody/listens", QByteArray("x"), [&](std::optional<QByteArray>) { unheardAnswered = true; });

    world.restart(); // no event-loop turn since the changes were sent
    EXPECT_FALSE(unheardAnswered);
    const PreferenceStore file(HostPaths::preferencesFile());
    // Both changes reached the file although no loop turn ran after they were sent.
    EXPECT_EQ(file.values().value("bill_number_counter"), qint64(7));
    EXPECT_EQ(file.values().value("bill_number_last_date"), QStringLiteral("2026-12-16"));
    processEvents();
    // The unheard message is answered on the next turn.
    EXPECT_TRUE(unheardAnswered);
}
