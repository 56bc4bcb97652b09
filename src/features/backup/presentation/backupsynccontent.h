#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/backup/data/phpcloudservice.h"
#include "features/backup/domain/backupscheduler.h"
#include "features/backup/domain/drivebackupservice.h"
#include "features/backup/domain/drivesignin.h"

class AccountCloudBackupService;
class AppLanguageNotifier;
class BackupAccountCard;
class DataManagementService;
class FirebaseAuth;
class LocalBackupService;
class Preferences;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QCheckBox;
class WidgetBackupUi;

// What the Backup & Sync tab uses.
struct BackupSyncDeps
{
    std::shared_ptr<AppLanguageNotifier> language;
    std::shared_ptr<LocalBackupService> local;
    std::shared_ptr<DataManagementService> salesExport;
    std::shared_ptr<AccountCloudBackupService> accountCloud;
    std::shared_ptr<DriveBackupService> drive;
    std::shared_ptr<DriveSignIn> signIn;
    std::shared_ptr<BackupScheduler> scheduler;
    std::shared_ptr<GoogleAccountNotifier> googleAccount;
    std::shared_ptr<FirebaseAuth> auth;
    std::shared_ptr<Preferences> preferences;
};

// The "Backup & Sync" tab: the full local backup and restore, the sales CSV, the account of the
// backup service, the cloud destination and the daily scheduled backup. It keeps only what it shows; every action
// goes to a backup service (local, account cloud, Drive and its sign-in) or the scheduler.
class BackupSyncContent : public QWidget
{
    Q_OBJECT
public:
    explicit BackupSyncContent(BackupSyncDeps deps, QWidget *parent = nullptr);
    ~BackupSyncContent() override;

private:
    void buildSchedule(QVBoxLayout *cloud);
    QCoro::Task<> loadSchedulerState();
    QCoro::Task<> selectCloudChoice(BackupDestination destination);
    QCoro::Task<> toggleDaily(bool enabled);
    QCoro::Task<> runScheduledNow();
    QCoro::Task<> loadAccountCloudInfo();
    QCoro::Task<> loadDriveInfo();
    QCoro::Task<> signIn();
    QCoro::Task<> signOut();
    QCoro::Task<> panelBackup();
    QCoro::Task<> panelRestore();
    void render();
    bool destinationUsable() const;

    BackupSyncDeps m_deps;
    std::shared_ptr<WidgetBackupUi> m_ui;

    BackupDestination m_destination = BackupDestination::drive;
    bool m_daily = false;
    std::optional<QDateTime> m_lastScheduled;
    bool m_switchingDestination = false;
    bool m_switchingDaily = false;
    bool m_hasIdentityUser = false;
    bool m_hasGoogleAccount = false;
    std::optional<CloudBackupInfo> m_accountInfo;
    std::optional<DriveBackupInfo> m_driveInfo;
    bool m_loadingDriveInfo = false;
    // Raised by a sign-out, so that Drive information read before it is dropped.
    int m_driveGeneration = 0;
    QString m_googleEmail;
    bool m_loadingAccountInfo = false;

    BackupAccountCard *m_account = nullptr;
    QPushButton *m_zembiraChoice = nullptr;
    QPushButton *m_driveChoice = nullptr;
    QLabel *m_choiceBusy = nullptr;
    QLabel *m_panelStatus = nullptr;
    QLabel *m_panelInfo = nullptr;
    QPushButton *m_signInButton = nullptr;
    QPushButton *m_signOutButton = nullptr;
    QPushButton *m_panelBackup = nullptr;
    QPushButton *m_panelRestore = nullptr;
    QLabel *m_scheduleText = nullptr;
    QLabel *m_lastChip = nullptr;
    QCheckBox *m_dailySwitch = nullptr;
    QPushButton *m_runNow = nullptr;
};
