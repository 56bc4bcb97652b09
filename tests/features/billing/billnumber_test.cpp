#include <gtest/gtest.h>

#include "testshop.h"
#include "core/platform/methodchannel.h"
#include "features/billing/domain/billnumbermodenotifier.h"
#include "features/billing/domain/billnumberservice.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct NumberCase
{
    const char *name;
    std::optional<QString> mode;
    std::optional<qint64> counter;
    std::optional<QString> lastDate;
    qint64 expected;
};

} // namespace

TEST(BillNumberService, HandsOutNumbersAcrossDaysAndModes)
{
    const NumberCase cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt, 1},
        {"daily, last number yesterday", u"daily"_s, 57, u"2026-03-06"_s, 1},
        {"daily, last number today", u"daily"_s, 57, u"2026-03-07"_s, 58},
        {"daily, no date stored", u"daily"_s, 57, std::nullopt, 1},
        {"continuous, last number last month", u"continuous"_s, 57, u"2026-02-07"_s, 58},
        {"capital Daily counts as continuous", u"Daily"_s, 57, u"2026-03-06"_s, 58},
        {"unknown mode counts as continuous", u"weekly"_s, 57, u"2026-03-06"_s, 58},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        TestShop env;
        auto &prefs = env.plugins().preferences;
        if (c.mode)
            prefs.insert(u"bill_number_mode"_s, *c.mode);
        if (c.counter)
            prefs.insert(u"bill_number_counter"_s, *c.counter);
        if (c.lastDate)
            prefs.insert(u"bill_number_last_date"_s, *c.lastDate);

        auto service = env.container().read(billNumberServiceProvider);
        EXPECT_EQ(await(service->nextNumber()), c.expected);
        EXPECT_EQ(prefs.value(u"bill_number_counter"_s).toLongLong(), c.expected);
        EXPECT_EQ(prefs.value(u"bill_number_last_date"_s).toString(), u"2026-03-07"_s);
    }
}

TEST(BillNumberService, DailyNumbersRestartAtMidnightAndContinuousRunOn)
{
    TestShop env;
    env.now = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59));
    env.plugins().preferences.insert(u"bill_number_mode"_s, u"daily"_s);
    auto service = env.container().read(billNumberServiceProvider);
    EXPECT_EQ(await(service->nextNumber()), 1);
    EXPECT_EQ(await(service->nextNumber()), 2);
    env.advanceMs(1000);
    EXPECT_EQ(await(service->nextNumber()), 1);

    // Switching to continuous goes on from the last number handed out.
    auto mode = env.container().read(billNumberModeProvider);
    await(mode->whenLoaded());
    await(mode->setMode(BillNumberMode::continuous));
    env.advanceMs(24 * 3600 * 1000);
    EXPECT_EQ(await(service->nextNumber()), 2);
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_last_date"_s).toString(), u"2026-03-09"_s);
}

TEST(BillNumberService, DateKeyPadsMonthAndDayButNotTheYear)
{
    EXPECT_EQ(BillNumberService::dateKey(QDate(2026, 3, 7)), u"2026-03-07"_s);
    EXPECT_EQ(BillNumberService::dateKey(QDate(2026, 12, 25)), u"2026-12-25"_s);
    EXPECT_EQ(BillNumberService::dateKey(QDate(999, 1, 2)), u"999-01-02"_s);
}

TEST(BillNumberService, FailedWriteReachesTheCaller)
{
    TestShop env;
    env.plugins().failPreferenceWrites = true;
    auto service = env.container().read(billNumberServiceProvider);
    EXPECT_ANY_THROW(await(service->nextNumber()));
}

TEST(BillNumberService, AnUnreadableStoreHandsOutNoNumberUntilItCanBeRead)
{
    TestShop env;
    env.plugins().preferences.insert(u"bill_number_counter"_s, qint64(41));
    bool storeDown = true;
    env.plugins().answer(u"zembira/preferences"_s, u"getAll"_s, [&](const QVariant &) -> QVariant {
        if (storeDown)
            throw PlatformException(u"io"_s, u"unreadable"_s);
        return env.plugins().preferences;
    });
    auto service = env.container().read(billNumberServiceProvider);
    EXPECT_ANY_THROW(await(service->nextNumber()));
    EXPECT_EQ(env.plugins().preferences.value(u"bill_number_counter"_s).toLongLong(), 41);

    storeDown = false;
    EXPECT_EQ(await(service->nextNumber()), 42);
}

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
    EXPECT_EQ(await(env.container().read(billNumberServiceProvider)->nextNumber()), 1);
}
