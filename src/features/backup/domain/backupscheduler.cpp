/*
 * Decides when the daily automatic backup runs and keeps its settings in preferences. The provider
 * wires in a CloudBackup callback that forwards to the account-cloud or Drive service by
 * destination, and it passes silent when no UI is given. Each getter first runs ensureMigrated,
 * which copies older preference keys into the current ones and then sets a marker.
 * checkAndRunIfDue chains enabled, destination, last time and isDue, runs the callback with no UI
 * and stores the clock's time only after it returns. runNow does the same on demand but lets
 * failures through.
 */
#include "features/backup/domain/backupscheduler.h"

#include "core/platform/preferences.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/domain/accountcloudbackupservice.h"
#include "features/backup/domain/drivebackupservice.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The scheduled backup is the destination's own backup; without a UI it runs silently.
QCoro::Task<> runCloudBackup(std::shared_ptr<AccountCloudBackupService> accountCloud,
                             std::shared_ptr<DriveBackupService> drive, BackupDestination destination,
                             std::shared_ptr<BackupUi> ui)
{
    // A null UI is how the scheduled run asks for silence; runNow with a UI keeps the messages.
    const bool silent = !ui;
    if (destination == BackupDestination::php)
        co_await accountCloud->backupToAccountCloud(std::move(ui), silent);
    else
        co_await drive->backupToDrive(std::move(ui), silent);
}

} // namespace

// The services are captured by shared_ptr, so the callback keeps them alive for as long as the
// scheduler holds it.
const Provider<BackupScheduler> backupSchedulerProvider(u"backupSchedulerProvider"_s, [](ProviderContainer &c) {
    auto scheduler = std::make_shared<BackupScheduler>(c.read(preferencesProvider));
    scheduler->setCloudBackup(
        [accountCloud = c.read(accountCloudBackupServiceProvider),
         drive = c.read(driveBackupServiceProvider)](BackupDestination destination, std::shared_ptr<BackupUi> ui) {
            return runCloudBackup(accountCloud, drive, destination, std::move(ui));
        });
    return scheduler;
});

namespace {

const QString kDailyEnabled = u"backup_daily_enabled"_s;
const QString kCloudChoice = u"backup_cloud_choice"_s;
const QString kLastZembira = u"backup_last_zembira_epoch"_s;
const QString kLastDrive = u"backup_last_drive_epoch"_s;
const QString kMigrated = u"backup_prefs_migrated_v3"_s;

QString lastKey(BackupDestination d)
{
    // Each destination keeps its own last-success time, so switching destination reads that
    // destination's own record.
    return d == BackupDestination::php ? kLastZembira : kLastDrive;
}

} // namespace

BackupScheduler::BackupScheduler(std::shared_ptr<Preferences> preferences)
    : m_preferences(std::move(preferences)), m_clock([] { return QDateTime::currentDateTime(); })
{
}

bool BackupScheduler::isDue(const std::optional<QDateTime> &last, const QDateTime &now)
{
    if (!last)
        return true;
    // Whole hours, truncated: 22 h 59 min gives 22 and is not due, 23 h 0 min gives 23 and is. A
    // last time ahead of now gives a negative count, which the second test catches.
    const qint64 hours = last->secsTo(now) / 3600;
    return hours >= 23 || *last > now;
}

QCoro::Task<> BackupScheduler::ensureMigrated(std::shared_ptr<Preferences> prefs)
{
    // The store must be loaded before the marker can be read.
    co_await prefs->ensureLoaded();
    if (prefs->getBool(kMigrated).value_or(false))
        co_return;
    // No current daily key: the older per-destination switches decide. If either was on, daily
    // backup is turned on, with php chosen whenever its switch was set, even if Drive's was set
    // too.
    if (!prefs->containsKey(kDailyEnabled)) {
        const bool zembira = prefs->getBool(u"backup_zembira_auto_enabled"_s).value_or(false);
        const bool drive = prefs->getBool(u"backup_drive_auto_enabled"_s).value_or(false);
        if (zembira || drive) {
            co_await prefs->setBool(kDailyEnabled, true);
            const QString choice = zembira ? u"php"_s : u"drive"_s;
            co_await prefs->setString(kCloudChoice, choice);
        }
    } else {
        // The current key exists: its value is written back as it is, and the older destination
        // key, which defaults to drive, becomes the cloud choice.
        co_await prefs->setBool(kDailyEnabled, prefs->getBool(kDailyEnabled).value_or(false));
        const QString destination = prefs->getString(u"backup_daily_destination"_s).value_or(u"drive"_s);
        co_await prefs->setString(kCloudChoice, destination);
        // The older shared last-run time moves to the chosen destination's own key: "php" lands in
        // the php key, and any other name goes to Drive's.
        if (const auto last = prefs->getInt(u"backup_last_auto_epoch"_s)) {
            const QString lastKey = destination == u"php" ? kLastZembira : kLastDrive;
            co_await prefs->setInt(lastKey, *last);
        }
    }
    // Set last, so a failure partway leaves the marker unset and the migration runs again on the
    // next read.
    co_await prefs->setBool(kMigrated, true);
}

QCoro::Task<bool> BackupScheduler::isDailyEnabled()
{
    const auto prefs = m_preferences;
    co_await ensureMigrated(prefs);
    co_return prefs->getBool(kDailyEnabled).value_or(false);
}

QCoro::Task<> BackupScheduler::setDailyEnabled(bool enabled)
{
    const auto prefs = m_preferences;
    co_await prefs->ensureLoaded();
    co_await prefs->setBool(kDailyEnabled, enabled);
}

QCoro::Task<BackupDestination> BackupScheduler::getCloudChoice()
{
    const auto prefs = m_preferences;
    co_await ensureMigrated(prefs);
    // Any name but "php" means Drive.
    co_return fromName(prefs->getString(kCloudChoice).value_or(QString()), BackupDestination::drive);
}

QCoro::Task<> BackupScheduler::setCloudChoice(BackupDestination destination)
{
    const auto prefs = m_preferences;
    co_await prefs->ensureLoaded();
    co_await prefs->setString(kCloudChoice, toName(destination));
}

QCoro::Task<std::optional<QDateTime>> BackupScheduler::getLastAutoTime(BackupDestination destination)
{
    const auto prefs = m_preferences;
    co_await ensureMigrated(prefs);
    // Stored as milliseconds since the epoch; an absent value means never, which isDue treats as
    // due.
    const auto ms = prefs->getInt(lastKey(destination));
    if (!ms)
        co_return std::nullopt;
    co_return QDateTime::fromMSecsSinceEpoch(*ms);
}

QCoro::Task<> BackupScheduler::runNow(std::shared_ptr<BackupUi> ui, BackupDestination destination)
{
    // Without a callback this throws before anything runs, so no time is recorded.
    if (!m_backup)
        throw BackupException(u"Cloud backup is not available in this build."_s);
    const auto prefs = m_preferences;
    co_await m_backup(destination, std::move(ui));
    // Reached only when the backup returned; a thrown failure skips the record, so the next check
    // still finds it due.
    co_await prefs->setInt(lastKey(destination), m_clock().toMSecsSinceEpoch());
}

QCoro::Task<> BackupScheduler::checkAndRunIfDue()
{
    // Without a preference store the check returns at once and nothing is due.
    if (!m_preferences)
        co_return;
    try {
        const bool enabled = co_await isDailyEnabled();
        if (!enabled)
            co_return;
        const BackupDestination destination = co_await getCloudChoice();
        const std::optional<QDateTime> last = co_await getLastAutoTime(destination);
        // A missing callback returns quietly here, unlike runNow, which throws.
        if (!isDue(last, m_clock()) || !m_backup)
            co_return;
        const auto prefs = m_preferences;
        // The nullptr UI makes runCloudBackup pass silent as true.
        co_await m_backup(destination, nullptr);
        co_await prefs->setInt(lastKey(destination), m_clock().toMSecsSinceEpoch());
    } catch (...) {
        // The automatic run is silent: the next start tries again.
    }
}
