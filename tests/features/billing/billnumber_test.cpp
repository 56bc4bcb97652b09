/*
 * Tests how bills get their numbers. Each NumberedShop runs the host's own preference plug-in over
 * a real preferences.json, writes counter, day and mode entries into it as raw JSON, and seeds
 * numbered bills. Each sell() then sells one tea, and the test checks the number handed out and
 * what the store kept. The cases show the next number is taken above both the stored counter and
 * the highest stored bill, so a damaged, out-of-range or stale counter falls back to the bills.
 * The later tests drive BillNumberService and BillNumberModeNotifier directly, on a plain TestShop
 * whose fake channel holds values inserted into plugins().preferences.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "syncprobe.h"
#include "testshop.h"
#include "core/platform/channels.h"
#include "core/platform/methodchannel.h"
#include "core/platform/preferences.h"
#include "features/billing/domain/billnumbermodenotifier.h"
#include "features/billing/domain/billnumberservice.h"
#include "host/plugins/preferences/preferencesplugin.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// today10 falls on the same day as the shop's clock, which the daily-mode cases rely on;
// yesterday10 is exactly one day earlier.
const QDateTime today10 = QDateTime(QDate(2026, 3, 7), QTime(10, 0));
const QDateTime yesterday10 = QDateTime(QDate(2026, 3, 6), QTime(10, 0));

// A shop whose settings live in a real preferences.json, kept by the host's own preference
// plug-in, with one item ready to sell.
struct NumberedShop : TestShop
{
    NumberedShop()
    {
        // Drops the preference handler the fixture registered, so the PreferencesPlugin started
        // next answers the preferences channel instead.
        plugins().unregister(Channels::preferences);
        startStore();
        // Unlimited stock, so any number of sell() calls can keep selling this one item.
        tea = addItem(u"Tea"_s, 10, {.unlimited = true});
    }

    QString file() const { return dataDir() + u"/preferences.json"_s; }
    QByteArray fileBytes() const
    {
        QFile f(file());
        // A missing or unopenable file reads as empty bytes rather than failing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file as given; a new plug-in reads it, as a new start would, and the app's copy follows.
    void putFile(const QByteArray &bytes)
    {
        // The running plug-in goes before the file is rewritten, and a new one is started after
        // it, so the bytes are loaded from disk as on a fresh start.
        store.reset();
        QFile f(file());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        startStore();
        // The app's preferences object is reloaded from the new plug-in, so that later checkouts
        // read these values and not those loaded earlier.
        await(container().read(preferencesProvider)->reload());
    }
    // Entries of the store's own JSON text, such as "bill_number_counter":{"type":"int","value":"57"}.
    void putEntries(const QByteArray &entries) { putFile("{\"version\":1,\"values\":{" + entries + "}}"); }
    // Reads the plug-in's values in memory, not the file; an absent key gives an invalid QVariant.
    QVariant stored(const QString &key) const { return store->store().values().value(key); }

    // Bills numbered from..to, live or archived, made at the given time.
    void addNumberedBills(qint64 from, qint64 to, const QDateTime &at, bool archived = false)
    {
        // The range is inclusive: 1 to 57 adds 57 bills.
        for (qint64 n = from; n <= to; ++n)
            addBill({.at = at, .archived = archived, .number = n});
    }

    // One unit of tea sold; its stored bill number, or none when the checkout failed.
    std::optional<qint64> sell()
    {
        // Steps the test clock by the controller's repeat guard before each sale, so consecutive
        // calls are at least that far apart.
        advanceMs(BillingController::repeatGuardMs);
        auto bill = controller();
        bill->clearCart();
        bill->addItem(tea);
        try {
            const auto sale = await(bill->checkoutAndPrint(u"Cash"_s));
            // The sale does not wait for its counter write; a read sent behind it is answered
            // once the store has it.
            MethodChannel channel(Channels::preferences, &messenger());
            // The answer to getUnreadableKeys is ignored; the call serves only as a round trip
            // behind the sale.
            await(channel.invokeMethod(u"getUnreadableKeys"_s));
            // A null result without an exception, such as a refused second checkout, also counts
            // as no sale.
            if (!sale)
                return std::nullopt;
            return sale->bill.billNumber;
        } catch (const CheckoutRefusedError &) {
            // Refused with a reason the shop can mend (a read-only database): no sale either.
            return std::nullopt;
        }
    }

    Item tea;
    std::unique_ptr<PreferencesPlugin> store;

private:
    // The plug-in is bound to the shop's messenger and this file path; putFile depends on
    // restarting it to reread the file.
    void startStore() { store = std::make_unique<PreferencesPlugin>(&messenger(), file()); }
};

// The value goes in as raw JSON, so callers quote text themselves: "\"57\"" stores the text 57
// under type int, while 57.5 goes in unquoted as a JSON number.
QByteArray counterEntry(const QByteArray &type, const QByteArray &value)
{
    return "\"bill_number_counter\":{\"type\":\"" + type + "\",\"value\":" + value + "}";
}
QByteArray dayEntry(const QByteArray &day)
{
    return "\"bill_number_last_date\":{\"type\":\"string\",\"value\":\"" + day + "\"}";
}
QByteArray dailyEntry()
{
    return "\"bill_number_mode\":{\"type\":\"string\",\"value\":\"daily\"}";
}

} // namespace

// Halving the bytes leaves invalid JSON, so the store starts with no values. The 57 bills of the
// day before still lift the sale to 58, and the counter and the day are written afresh.
TEST(BillNumbering, APreferenceFileCutShortCostsTheSettingsButNotTheNumbering)
{
    NumberedShop shop;
    shop.addNumberedBills(1, 57, yesterday10);
    shop.putEntries(counterEntry("int", "\"57\"") + "," + dayEntry("2026-03-06"));
    const QByteArray whole = shop.fileBytes();
    shop.putFile(whole.left(whole.size() / 2));
    ASSERT_FALSE(shop.stored(u"bill_number_counter"_s).isValid()); // the store started empty

    EXPECT_EQ(shop.sell(), 58);
    EXPECT_EQ(shop.stored(u"bill_number_counter"_s).toLongLong(), 58);
    EXPECT_EQ(shop.stored(u"bill_number_last_date"_s).toString(), u"2026-03-07"_s);
}

// Each case starts a fresh shop with bills 1 to 3 of today. A counter that is negative, above
// 999999999 or not a readable integer is ignored, so the bills give 4. A sane counter such as 40
// gives 41.
TEST(BillNumbering, TheNextNumberIsAboveBothTheCounterAndTheStoredBills)
{
    struct Case
    {
        const char *what;
        QByteArray entries; // beside the bills 1 to 3 of today
        qint64 expected;
    };
    const std::vector<Case> cases{
        {"no counter", "", 4},
        {"counter behind the bills, as after restoring an older database", counterEntry("int", "\"2\""), 4},
        {"counter ahead of the bills is kept", counterEntry("int", "\"40\""), 41},
        {"counter at the highest sane value", counterEntry("int", "\"999999999\""), 1000000000},
        {"negative counter", counterEntry("int", "\"-5\""), 4},
        {"counter past the highest sane value", counterEntry("int", "\"1000000000\""), 4},
        {"counter at the largest integer", counterEntry("int", "\"9223372036854775807\""), 4},
        {"counter as text", counterEntry("string", "\"abc\""), 4},
        {"counter set aside as unreadable", counterEntry("int", "\"abc\""), 4},
        {"counter as a fraction", counterEntry("double", "57.5"), 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NumberedShop shop;
        shop.addNumberedBills(1, 3, today10);
        shop.putEntries(c.entries);
        EXPECT_EQ(shop.sell(), c.expected);
        // The counter is healed to the number handed out.
        EXPECT_EQ(shop.stored(u"bill_number_counter"_s), QVariant(c.expected));
        // The second sale proves the healed counter is the one used: expected plus one.
        EXPECT_EQ(shop.sell(), c.expected + 1);
    }
}

// SyncProbe records the thread of each disk sync made while it lives. The test passes only when at
// least one sync happened and none of them ran on the thread that called sell.
TEST(BillNumbering, ASaleSyncsNothingToDiskOnTheUiThread)
{
    NumberedShop shop;
    shop.addNumberedBills(1, 57, today10);
    shop.putEntries(counterEntry("int", "\"57\"") + "," + dayEntry("2026-03-06"));
    const std::thread::id uiThread = std::this_thread::get_id();
    const SyncProbe probe;
    EXPECT_EQ(shop.sell(), 58);
    // The counter and its day reach the file after the sale, in one rewrite.
    ASSERT_TRUE(pollUntil([&] {
        const auto file = PreferenceStore::parse(shop.fileBytes());
        return file && file->values.value(u"bill_number_counter"_s) == QVariant(qint64(58)) &&
               file->values.value(u"bill_number_last_date"_s) == u"2026-03-07"_s;
    }));
    const std::vector<std::thread::id> syncs = probe.threads();
    ASSERT_FALSE(syncs.empty()); // the preference file was synced, so the probe sees syncs at all
    for (const std::thread::id thread : syncs)
        EXPECT_NE(thread, uiThread);
}

// Archived bills 1 to 50 still count toward the highest number. Bills 59 to 120, added after the
// counter reached 58, lift the next sale to 121.
TEST(BillNumbering, RestoredBillsAndArchivedBillsAreNeverNumberedAgain)
{
    NumberedShop shop;
    shop.addNumberedBills(1, 50, yesterday10, true);
    shop.addNumberedBills(51, 57, yesterday10);
    shop.putEntries(counterEntry("int", "\"57\""));
    EXPECT_EQ(shop.sell(), 58);

    // A restored database holds bills up to 120 while the counter still says 58.
    shop.addNumberedBills(59, 120, yesterday10);
    EXPECT_EQ(shop.sell(), 121);
}

// In daily mode the stored day is yesterday's, so the first sale today gets 1 despite the counter
// of 57.
TEST(BillNumbering, DailyNumbersRestartEachDayAndSurviveALostCounterWrite)
{
    NumberedShop shop;
    shop.addNumberedBills(1, 57, yesterday10);
    shop.putEntries(dailyEntry() + "," + counterEntry("int", "\"57\"") + "," + dayEntry("2026-03-06"));
    const QByteArray beforeTheSale = shop.fileBytes();
    EXPECT_EQ(shop.sell(), 1);

    // The counter write after that sale never reached the disk.
    shop.putFile(beforeTheSale);
    // The old file brings back 57 dated yesterday, so in daily mode the counter counts as 0.
    // Today's stored bill numbered 1 still makes the next sale 2.
    ASSERT_EQ(shop.stored(u"bill_number_counter"_s).toLongLong(), 57);
    EXPECT_EQ(shop.sell(), 2);

    // A new day starts again at 1, whatever the days before stored.
    shop.now = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 1));
    // Just past midnight the new day has no bills and the stored day is old, so numbering restarts
    // at 1 and the day is rewritten.
    EXPECT_EQ(shop.sell(), 1);
    EXPECT_EQ(shop.stored(u"bill_number_last_date"_s).toString(), u"2026-03-08"_s);
}

// The daily sales give 1 and 2, then 1 on the next day. After the switch to continuous, the next
// sale clears every stored bill, whose highest number is 2, and gets 3.
TEST(BillNumbering, SwitchingFromDailyToContinuousGoesAboveEveryNumberIssued)
{
    NumberedShop shop;
    shop.now = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59));
    shop.putEntries(dailyEntry());
    EXPECT_EQ(shop.sell(), 1);
    EXPECT_EQ(shop.sell(), 2);
    shop.now = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 1));
    EXPECT_EQ(shop.sell(), 1);

    auto mode = shop.container().read(billNumberModeProvider);
    await(mode->whenLoaded());
    await(mode->setMode(BillNumberMode::continuous));
    EXPECT_EQ(shop.sell(), 3);
}

// Each fault is set with SQL on the shop's own connection, so checkout fails inside its database
// work. Three failures must leave the counter at 57 on disk and 57 bills. Once the fault is
// cleared the sale gets 58, so no number was used up.
TEST(BillNumbering, AFailedCheckoutUsesNoNumber)
{
    struct Fault
    {
        const char *what;
        QString set;
        QString clear;
    };
    const std::vector<Fault> faults{
        {"the bill insert fails",
         u"CREATE TRIGGER broken BEFORE INSERT ON bills BEGIN SELECT RAISE(ABORT, 'disk says no'); END"_s,
         u"DROP TRIGGER broken"_s},
        // The tests run with rights that a file mode cannot stop; the connection reports the same
        // read-only failure as a read-only file.
        {"the database is read-only", u"PRAGMA query_only = ON"_s, u"PRAGMA query_only = OFF"_s},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        NumberedShop shop;
        shop.addNumberedBills(1, 57, today10);
        shop.putEntries(counterEntry("int", "\"57\"") + "," + dayEntry("2026-03-07"));
        await(shop.db->run([sql = f.set](Connection &c) { c.execute(sql); }));
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_EQ(shop.sell(), std::nullopt);
        // A new PreferenceStore on the path reads what is on disk, apart from the running
        // plug-in's memory.
        EXPECT_EQ(PreferenceStore(shop.file()).values().value(u"bill_number_counter"_s), QVariant(qint64(57)));
        EXPECT_EQ(shop.count(u"bills"_s), 57);

        await(shop.db->run([sql = f.clear](Connection &c) { c.execute(sql); }));
        EXPECT_EQ(shop.sell(), 58);
    }
}

// counts is the counter the service uses. In daily mode it is the stored counter only when the
// stored day equals the day of env.now, and 0 otherwise. Mode names must match exactly, so "Daily"
// and unknown names fall to continuous, where day stays empty.
TEST(BillNumberService, CountsTheCounterOnlyForItsOwnDayInDailyMode)
{
    struct Case
    {
        const char *name;
        std::optional<QString> mode;
        std::optional<qint64> counter;
        std::optional<QString> lastDate;
        qint64 counts;
        bool daily;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, 0, false},
        {"daily, last number yesterday", u"daily"_s, 57, u"2026-03-06"_s, 0, true},
        {"daily, last number today", u"daily"_s, 57, u"2026-03-07"_s, 57, true},
        {"daily, no date stored", u"daily"_s, 57, std::nullopt, 0, true},
        {"continuous, last number last month", u"continuous"_s, 57, u"2026-02-07"_s, 57, false},
        {"capital Daily counts as continuous", u"Daily"_s, 57, u"2026-03-06"_s, 57, false},
        {"unknown mode counts as continuous", u"weekly"_s, 57, u"2026-03-06"_s, 57, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestShop env;
        auto &prefs = env.plugins().preferences;
        if (c.mode)
            prefs.insert(u"bill_number_mode"_s, *c.mode);
        if (c.counter)
            prefs.insert(u"bill_number_counter"_s, *c.counter);
        if (c.lastDate)
            prefs.insert(u"bill_number_last_date"_s, *c.lastDate);

        const BillNumbering numbering = await(env.container().read(billNumberServiceProvider)->numbering(env.now));
        EXPECT_EQ(numbering.counter, c.counts);
        EXPECT_EQ(numbering.day, c.daily ? std::optional(QDate(2026, 3, 7)) : std::nullopt);
    }
}

// Only month and day are padded to two digits; the year 999 keeps its three.
TEST(BillNumberService, DateKeyPadsMonthAndDayButNotTheYear)
{
    EXPECT_EQ(BillNumberService::dateKey(QDate(2026, 3, 7)), u"2026-03-07"_s);
    EXPECT_EQ(BillNumberService::dateKey(QDate(2026, 12, 25)), u"2026-12-25"_s);
    EXPECT_EQ(BillNumberService::dateKey(QDate(999, 1, 2)), u"999-01-02"_s);
}

// With the fake channel failing writes, the task record returns rethrows the error when awaited.
TEST(BillNumberService, FailedWriteReachesTheCaller)
{
    TestShop env;
    env.plugins().failPreferenceWrites = true;
    auto service = env.container().read(billNumberServiceProvider);
    EXPECT_ANY_THROW(await(service->record(1, env.now)));
}

// While getAll throws, numbering reports 0, so only the bills decide, and record leaves the stored
// 41 as it was instead of writing 1. Once reads work again the 41 is seen.
TEST(BillNumberService, AStoreThatCannotBeReadLeavesTheCounterAlone)
{
    TestShop env;
    env.plugins().preferences.insert(u"bill_number_counter"_s, qint64(41));
    bool storeDown = true;
    // The handler captures storeDown by reference, so setting it to false changes every later
    // getAll.
    env.plugins().answer(u"zembira/preferences"_s, u"getAll"_s, [&](const QVariant &) -> QVariant {
        if (storeDown)
            throw PlatformException(u"io"_s, u"unreadable"_s);
        return env.plugins().preferences;
    });
    auto service = env.container().read(billNumberServiceProvider);
    EXPECT_EQ(await(service->numbering(env.now)).counter, 0); // the bills decide
    await(service->record(1, env.now));
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s).toLongLong(), 41);

    storeDown = false;
    EXPECT_EQ(await(service->numbering(env.now)).counter, 41);
}

// The notifier reports continuous until its load finishes. A failed setMode throws and keeps the
// loaded daily mode, and numbering stays daily: the counter 9, dated the day before, counts as 0
// today.
TEST(BillNumberModeNotifier, LoadsByExactNameAndKeepsModeWhenWriteFails)
{
    TestShop env;
    env.plugins().preferences.insert(u"bill_number_mode"_s, u"daily"_s);
    env.plugins().preferences.insert(u"bill_number_counter"_s, 9);
    env.plugins().preferences.insert(u"bill_number_last_date"_s, u"2026-03-06"_s);
    auto mode = env.container().read(billNumberModeProvider);
    EXPECT_EQ(mode->state(), BillNumberMode::continuous); // before the load
    await(mode->whenLoaded());
    EXPECT_EQ(mode->state(), BillNumberMode::daily);

    env.plugins().failPreferenceWrites = true;
    EXPECT_ANY_THROW(await(mode->setMode(BillNumberMode::continuous)));
    EXPECT_EQ(mode->state(), BillNumberMode::daily);
    // Numbering still follows the daily mode.
    env.plugins().failPreferenceWrites = false;
    const BillNumbering numbering = await(env.container().read(billNumberServiceProvider)->numbering(env.now));
    EXPECT_EQ(numbering.day, QDate(2026, 3, 7));
    EXPECT_EQ(numbering.counter, 0);
}
