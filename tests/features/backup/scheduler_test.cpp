/*
 * Checks the scheduler's due rule, its one-time move of older preference keys to the current ones,
 * and a run that stores its time only when the cloud backup returns without throwing. Each case
 * starts from a fresh TestEnv whose fake preferences the scheduler reads and writes.
 */
#include <gtest/gtest.h>

#include "core/platform/preferences.h"
#include "features/backup/domain/backupscheduler.h"
#include "testenv.h"

TEST(BackupScheduler, DueRule)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1750000000);
    EXPECT_TRUE(BackupScheduler::isDue(std::nullopt, now));
    // 22 h 59 min is 82740 s and is not due; 23 h, 82800 s, is due, so the boundary lies between
    // the two.
    EXPECT_FALSE(BackupScheduler::isDue(now.addSecs(-(22 * 3600 + 59 * 60)), now));
    EXPECT_TRUE(BackupScheduler::isDue(now.addSecs(-23 * 3600), now));
    // A clock once set ahead must not stop the daily backup until that date.
    EXPECT_TRUE(BackupScheduler::isDue(now.addDays(30), now));
}

TEST(BackupScheduler, MigrationOfOlderKeys)
{
    struct Case
    {
        const char *name;
        QVariantMap before;
        bool daily;
        BackupDestination destination;
        std::optional<qint64> lastZembira;
    };
    // Each case gives the keys stored before migration and what the scheduler must report after
    // it: the daily flag, the cloud destination, and the php last-run time in milliseconds.
    const QList<Case> cases = {
        {"first start", {}, false, BackupDestination::drive, std::nullopt},
        {"daily php with a time",
         {{"backup_daily_enabled", true},
          {"backup_daily_destination", "php"},
          {"backup_last_auto_epoch", qint64(1700000000000)}},
         true,
         BackupDestination::php,
         qint64(1700000000000)},
        {"both older flags",
         {{"backup_zembira_auto_enabled", true}, {"backup_drive_auto_enabled", true}},
         true,
         BackupDestination::php,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        env.plugins().preferences = c.before;
        BackupScheduler scheduler(env.container().read(preferencesProvider));
        EXPECT_EQ(await(scheduler.isDailyEnabled()), c.daily);
        EXPECT_EQ(await(scheduler.getCloudChoice()), c.destination);
        const auto last = await(scheduler.getLastAutoTime(BackupDestination::php));
        EXPECT_EQ(last ? std::optional(last->toMSecsSinceEpoch()) : std::nullopt, c.lastZembira);
        EXPECT_EQ(env.plugins().preferences.value("backup_prefs_migrated_v3"), true);
        // With nothing stored, migration writes only its own marker key and no defaults.
        if (c.before.isEmpty()) {
            EXPECT_EQ(env.plugins().preferences.keys(), QStringList{"backup_prefs_migrated_v3"});
        }
    }
}

TEST(BackupScheduler, RunsWhenDueAndRecordsOnlySuccess)
{
    TestEnv env;
    // The migration marker is preset, so these keys are read as they stand and not migrated.
    env.plugins().preferences = {
        {"backup_daily_enabled", true}, {"backup_cloud_choice", "php"}, {"backup_prefs_migrated_v3", true}};
    BackupScheduler scheduler(env.container().read(preferencesProvider));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1750000000);
    // A fixed clock makes the third check see a last run at exactly now, which is not due.
    scheduler.setClock([now] { return now; });
    int runs = 0;
    bool fail = true;
    scheduler.setCloudBackup([&](BackupDestination d, std::shared_ptr<BackupUi> ui) -> QCoro::Task<> {
        ++runs;
        EXPECT_EQ(d, BackupDestination::php);
        EXPECT_EQ(ui, nullptr);
        // The first run throws, so no last-run time is stored and the next check runs again.
        if (fail)
            throw std::runtime_error("offline");
        co_return;
    });
    await(scheduler.checkAndRunIfDue());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(env.plugins().preferences.contains("backup_last_zembira_epoch"));
    fail = false;
    await(scheduler.checkAndRunIfDue());
    EXPECT_EQ(env.plugins().preferences.value("backup_last_zembira_epoch").toLongLong(), now.toMSecsSinceEpoch());
    // runs stays at 2 because the successful run stored now as its time, leaving no time elapsed.
    await(scheduler.checkAndRunIfDue());
    EXPECT_EQ(runs, 2);
}
