#include "features/backup/domain/backupservice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/authservice.h"
#include "core/platform/filepicker.h"
#include "core/platform/pathprovider.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/localbackuparchive.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BackupService> backupServiceProvider(u"backupServiceProvider"_s, [](ProviderContainer &c) {
    return std::make_shared<BackupService>(c);
});

namespace {

void show(const std::shared_ptr<BackupUi> &ui, const QString &text, BackupMessageKind kind)
{
    if (ui && ui->isShown())
        ui->showMessage(text, kind);
}

} // namespace

bool BackupService::isZipName(const QString &name, const QString &path)
{
    return name.toLower().endsWith(u".zip"_s) || path.toLower().endsWith(u".zip"_s);
}

QString BackupService::confirmationText(const QString &fileName)
{
    return u"Restore from \""_s + fileName +
           u"\"?\n\nWARNING: This will replace all current data with the backup.\n\nThe app must be restarted after restore."_s;
}

void BackupService::showProgress(const std::shared_ptr<BackupUi> &ui, const QString &step, int percent) const
{
    if (ui && ui->isShown())
        ui->showProgress(step, percent);
}

QCoro::Task<bool> BackupService::createBackup(std::shared_ptr<BackupUi> ui)
{
    if (m_restoring || m_backingUp) {
        show(ui,
             m_restoring ? u"A restore is running — try again when it has finished."_s
                         : u"A backup is already running."_s,
             BackupMessageKind::failure);
        co_return false;
    }
    m_backingUp = true;
    auto done = qScopeGuard([this] { m_backingUp = false; });
    show(ui, u"⬇ Creating full backup…"_s, BackupMessageKind::progress);
    try {
        LocalBackupArchive archive(m_container,
                                   [this, ui](const QString &step, int percent) { showProgress(ui, step, percent); });
        const QString saved = co_await archive.createAndSaveToDownloads();
        show(ui, u"✓ Backup saved to Downloads\n"_s + saved, BackupMessageKind::success);
        co_return true;
    } catch (const std::exception &e) {
        show(ui, u"Backup failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
        co_return false;
    }
}

QCoro::Task<> BackupService::restoreBackup(std::shared_ptr<BackupUi> ui)
{
    if (m_restoring) {
        show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
        co_return;
    }
    try {
        const auto picker = m_container.read(filePickerProvider);
        QStringList filters{u"Backups (*.zip *.sqlite *.db)"_s};
        QString title = u"Restore backup"_s;
        const std::optional<QString> picked = co_await picker->pickFile(std::move(title), std::move(filters));
        if (!picked || picked->isEmpty())
            co_return;
        if (!ui || !ui->isShown())
            co_return;
        const QString name = QFileInfo(*picked).fileName();
        QString question = confirmationText(name);
        const std::optional<bool> confirmed = co_await ui->confirmRestore(std::move(question));
        if (!confirmed || !*confirmed)
            co_return;
        if (m_restoring) {
            show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
            co_return;
        }
        show(ui, u"⬇ Restoring backup…"_s, BackupMessageKind::progress);
        co_await restorePickedBackupFile(name, *picked);
        show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        show(ui, u"Restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<> BackupService::restorePickedBackupFile(QString name, QString path)
{
    if (isZipName(name, path)) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw BackupException(u"Could not read the selected backup file."_s);
        m_restoring = true;
        auto done = qScopeGuard([this] { m_restoring = false; });
        LocalBackupArchive archive(m_container);
        co_await archive.restoreFromZipFile(path);
        co_return;
    }
    if (path.isEmpty())
        throw BackupException(u"Could not read the selected file. Choose a .zip backup or .sqlite file."_s);
    co_await replaceDatabase(path);
}

QCoro::Task<> BackupService::replaceDatabase(QString path)
{
    if (!QFileInfo::exists(path))
        throw BackupException(u"Backup file not found: "_s + path);
    QFile file(path);
    QByteArray header;
    if (file.open(QIODevice::ReadOnly))
        header = file.read(16);
    file.close();
    if (!isSqliteHeader(header))
        throw BackupException(u"The selected file is not a valid SQLite database backup."_s);
    co_await replaceFromStagedFile([path](const QString &target) {
        if (!QFile::copy(path, target))
            throw BackupException(u"Could not copy the backup file "_s + path);
    });
}

QCoro::Task<> BackupService::replaceDatabaseFromBytes(QByteArray bytes)
{
    if (!isSqliteHeader(bytes.left(16)))
        throw BackupException(u"Downloaded data is not a valid SQLite backup file."_s);
    co_await replaceFromStagedFile([bytes](const QString &target) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw BackupException(u"Could not write the downloaded backup: "_s + out.errorString());
    });
}

QCoro::Task<> BackupService::replaceFromStagedFile(std::function<void(const QString &target)> stage)
{
    if (m_restoring)
        throw BackupException(u"A restore is already running."_s);
    m_restoring = true;
    auto done = qScopeGuard([this] { m_restoring = false; });
    const QString documents = co_await m_container.read(pathProviderProvider)->applicationDocumentsDirectory();
    // Staged beside the live file, so the swap is a rename on one file system.
    const QString staging =
        QDir(documents).filePath(u".zembira_restore_new_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()));
    std::exception_ptr failure;
    try {
        if (!QDir().mkpath(staging))
            throw BackupException(u"Could not prepare the restore in "_s + documents);
        ReplacementSet set;
        set.stagingRoot = staging;
        set.stagedDatabase = QDir(staging).filePath(u"pos_zembira.sqlite"_s);
        stage(set.stagedDatabase);
        DatabaseReplacement replacement(m_container, documents);
        co_await replacement.replace(std::move(set));
    } catch (...) {
        failure = std::current_exception();
    }
    QDir(staging).removeRecursively();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<QString> BackupService::snapshotForUpload(QString name)
{
    const auto paths = m_container.read(pathProviderProvider);
    const auto db = m_container.read(appDatabaseProvider);
    const QString documents = co_await paths->applicationDocumentsDirectory();
    if (!QFileInfo::exists(QDir(documents).filePath(QString::fromLatin1(AppDatabase::fileName))))
        throw BackupException(u"Database not found"_s);
    const QString temp = co_await paths->temporaryDirectory();
    const QString target =
        QDir(temp).filePath(name + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u".sqlite"_s);
    try {
        co_await snapshotDatabase(*db, target);
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    co_return target;
}

QCoro::Task<> BackupService::backupToAccountCloud(std::shared_ptr<BackupUi> ui, bool silent)
{
    const auto cloud = m_container.read(phpCloudServiceProvider);
    const auto say = [&ui, silent](const QString &text, BackupMessageKind kind) {
        if (!silent)
            show(ui, text, kind);
    };
    QString snapshot;
    try {
        if (m_restoring)
            throw BackupException(u"A restore is running — try again when it has finished."_s);
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_container);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        say(u"⬆ Uploading backup to Zembira cloud…"_s, BackupMessageKind::progress);
        snapshot = co_await snapshotForUpload(u"zembira_cloud_upload"_s);
        co_await cloud->uploadBackupFile(snapshot);
        QFile::remove(snapshot);
        say(u"✓ Zembira cloud backup complete!"_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        if (!snapshot.isEmpty())
            QFile::remove(snapshot);
        say(u"Cloud backup failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
        throw;
    }
}

QCoro::Task<> BackupService::restoreFromAccountCloud(std::shared_ptr<BackupUi> ui)
{
    const auto cloud = m_container.read(phpCloudServiceProvider);
    try {
        const std::optional<AuthUser> user = co_await AuthService::currentUser(m_container);
        if (!user)
            throw BackupException(u"Sign in to your Zembira account to use the cloud backup."_s);
        if (!ui || !ui->isShown())
            co_return;
        QString question = u"WARNING: This will replace all current data with your Zembira cloud backup.\n\n"
                           u"The app must be restarted after restore."_s;
        const std::optional<bool> confirmed = co_await ui->confirmRestore(std::move(question));
        if (!confirmed || !*confirmed)
            co_return;
        if (m_restoring)
            throw BackupException(u"A restore is already running."_s);
        show(ui, u"⬇ Downloading backup from Zembira cloud…"_s, BackupMessageKind::progress);
        QByteArray bytes = co_await cloud->downloadLatestBackup();
        co_await replaceDatabaseFromBytes(std::move(bytes));
        show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        show(ui, u"Cloud restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<std::optional<CloudBackupInfo>> BackupService::getAccountCloudBackupInfo()
{
    const auto cloud = m_container.read(phpCloudServiceProvider);
    co_return co_await cloud->getBackupInfo();
}

QCoro::Task<bool> BackupService::backupToDrive(std::shared_ptr<BackupUi> ui, bool silent)
{
    if (!silent)
        show(ui, u"Drive backup failed: Exception: Not signed in to Google Drive."_s, BackupMessageKind::failure);
    throw BackupException(u"Not signed in to Google Drive."_s);
    co_return false;
}
