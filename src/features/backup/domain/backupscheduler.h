#pragma once

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"
#include "core/state/enumnames.h"

class BackupUi;
class Preferences;

// Where the daily backup goes: the maker's backup server or Google Drive. Stored by member name.
enum class BackupDestination { php, drive };

template <> struct EnumNames<BackupDestination>
{
    static constexpr std::pair<BackupDestination, QStringView> members[] = {{BackupDestination::php, u"php"},
                                                                            {BackupDestination::drive, u"drive"}};
};

// Keeps the daily automatic backup: whether it is on, its destination and when it last succeeded
// for each. The shell asks it once per start to run a backup that is due; that run is silent.
class BackupScheduler
{
public:
    // The two cloud backups; they report through the UI when one is given (none: silent).
    using CloudBackup = std::function<QCoro::Task<>(BackupDestination, std::shared_ptr<BackupUi>)>;
    using Clock = std::function<QDateTime()>;

    // Without a preference store nothing is ever due (a stand-in that only counts the checks).
    explicit BackupScheduler(std::shared_ptr<Preferences> preferences = nullptr);
    virtual ~BackupScheduler() = default;

    void setCloudBackup(CloudBackup backup) { m_backup = std::move(backup); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    QCoro::Task<bool> isDailyEnabled();
    QCoro::Task<> setDailyEnabled(bool enabled);
    QCoro::Task<BackupDestination> getCloudChoice();
    QCoro::Task<> setCloudChoice(BackupDestination destination);
    QCoro::Task<std::optional<QDateTime>> getLastAutoTime(BackupDestination destination);

    // Runs the backup with its own messages; records the time when it succeeded, else passes the
    // failure on.
    QCoro::Task<> runNow(std::shared_ptr<BackupUi> ui, BackupDestination destination);
    // Never throws and reports nothing.
    virtual QCoro::Task<> checkAndRunIfDue();

    // Due with no last time, after 23 whole hours, or when the last time lies ahead of now (a
    // clock once set ahead must not stop daily backups until that date).
    static bool isDue(const std::optional<QDateTime> &last, const QDateTime &now);

private:
    QCoro::Task<> ensureMigrated(std::shared_ptr<Preferences> prefs);

    std::shared_ptr<Preferences> m_preferences;
    CloudBackup m_backup;
    Clock m_clock;
};

extern const Provider<BackupScheduler> backupSchedulerProvider;
