#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/providercontainer.h"
#include "features/backup/data/phpcloudservice.h"
#include "features/backup/domain/localbackuparchive.h"

class BackupActivity;
class BackupUi;
class DatabaseRestore;
class FirebaseAuth;

// What the account cloud's backup and restore use.
struct AccountCloudBackupServiceDeps
{
    BackupArchiveDeps archive;
    std::shared_ptr<FirebaseAuth> auth;
    std::shared_ptr<PhpCloudService> cloud;
    std::shared_ptr<BackupActivity> activity;
    std::shared_ptr<DatabaseRestore> restore;
};

// The maker's backup server, for the signed-in account: the Backup & Sync tab's cloud panel and the
// daily scheduled backup. Backup uploads a consistent snapshot of the database and raises on failure
// after its message; restore replaces the data by the latest copy, reports and never raises.
class AccountCloudBackupService
{
public:
    explicit AccountCloudBackupService(AccountCloudBackupServiceDeps deps);

    QCoro::Task<> backupToAccountCloud(std::shared_ptr<BackupUi> ui, bool silent = false);
    QCoro::Task<> restoreFromAccountCloud(std::shared_ptr<BackupUi> ui);
    QCoro::Task<std::optional<CloudBackupInfo>> getAccountCloudBackupInfo();

private:
    AccountCloudBackupServiceDeps m_deps;
};

extern const Provider<AccountCloudBackupService> accountCloudBackupServiceProvider;
