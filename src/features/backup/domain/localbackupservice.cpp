/*
 * Runs the full backup and restore that the user starts, guarding them with the shared activity
 * state and reporting each outcome through BackupUi. createBackup builds a LocalBackupArchive
 * whose progress goes to the UI and whose fallback save dialog is the file picker. restoreBackup
 * picks a file, asks for confirmation and passes it to restorePickedBackupFile, which sends ZIP
 * archives to the archive restore and any other file to the database restore. Failures in both are
 * caught and shown as messages rather than thrown to the caller.
 */
#include "features/backup/domain/localbackupservice.h"

#include <QFileInfo>

#include "core/logging/applog.h"
#include "core/platform/filepicker.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/domain/backupactivity.h"
#include "features/backup/domain/backupui.h"
#include "features/backup/domain/databaserestore.h"

using namespace Qt::Literals::StringLiterals;

const Provider<LocalBackupService>
    localBackupServiceProvider(u"localBackupServiceProvider"_s, [](ProviderContainer &c) {
        return std::make_shared<LocalBackupService>(LocalBackupServiceDeps{.archive = backupArchiveDeps(c),
                                                                           .filePicker = c.read(filePickerProvider),
                                                                           .activity = c.read(backupActivityProvider),
                                                                           .restore = c.read(databaseRestoreProvider)});
    });

LocalBackupService::LocalBackupService(LocalBackupServiceDeps deps) : m_deps(std::move(deps))
{
}

namespace {

// The system save panel for an archive the downloads folder refused: the chosen path, or empty.
QCoro::Task<QString> askWhereToSave(std::shared_ptr<FilePicker> picker, QString title, QString suggestedName)
{
    QStringList extensions{u"zip"_s};
    const std::optional<QString> chosen =
        co_await picker->saveFile(std::move(title), std::move(suggestedName), std::move(extensions));
    // A dismissed panel yields an empty path, which the archive treats as a cancelled backup.
    co_return chosen.value_or(QString());
}

} // namespace

bool LocalBackupService::isZipName(const QString &name, const QString &path)
{
    // Either the displayed name or the path may carry the extension; for example, name
    // "backup.ZIP" counts even when the path lacks it.
    return name.toLower().endsWith(u".zip"_s) || path.toLower().endsWith(u".zip"_s);
}

QString LocalBackupService::confirmationText(const QString &fileName)
{
    return u"Restore from \""_s + fileName +
           u"\"?\n\nWARNING: This will replace all current data with the backup.\n\nThe app must be restarted after restore."_s;
}

QCoro::Task<bool> LocalBackupService::createBackup(std::shared_ptr<BackupUi> ui)
{
    const auto activity = m_deps.activity;
    // A backup is refused while a restore or another local backup runs, and the message says which
    // one is blocking it.
    if (activity->isRestoring() || activity->isLocalBackupRunning()) {
        BackupUi::show(ui,
                       activity->isRestoring() ? u"A restore is running — try again when it has finished."_s
                                               : u"A backup is already running."_s,
                       BackupMessageKind::failure);
        co_return false;
    }
    // The handle from localBackup() stays in the coroutine frame until the backup returns, whether
    // it succeeds or fails.
    const auto running = activity->localBackup();
    BackupUi::show(ui, u"⬇ Creating full backup…"_s, BackupMessageKind::progress);
    try {
        LocalBackupArchive archive(m_deps.archive,
                                   [ui](const QString &step, int percent) { BackupUi::progress(ui, step, percent); });
        archive.setSaveDialog([picker = m_deps.filePicker](QString title, QString name) {
            return askWhereToSave(picker, std::move(title), std::move(name));
        });
        // Any failure, including a cancelled save dialog, is caught below and shown as "Backup
        // failed".
        const QString saved = co_await archive.createAndSaveToDownloads();
        BackupUi::show(ui, u"✓ Backup saved to Downloads\n"_s + saved, BackupMessageKind::success);
        co_return true;
    } catch (const std::exception &e) {
        BackupUi::show(ui, u"Backup failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
        co_return false;
    }
}

QCoro::Task<> LocalBackupService::restoreBackup(std::shared_ptr<BackupUi> ui)
{
    const auto activity = m_deps.activity;
    const auto restore = m_deps.restore;
    // Only a running restore blocks this; a running backup does not.
    if (activity->isRestoring()) {
        BackupUi::show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
        co_return;
    }
    try {
        const auto picker = m_deps.filePicker;
        QStringList filters{u"Backups (*.zip *.sqlite *.db)"_s};
        QString title = u"Restore backup"_s;
        // The picker opens where backups are saved; without that folder, wherever it likes.
        QString downloads;
        try {
            // A failure to find the downloads folder is only logged, and the picker opens with an
            // empty start folder.
            downloads = co_await LocalBackupArchive::downloadsDirectory(m_deps.archive.paths);
        } catch (const std::exception &e) {
            AppLog::w(LogTag::backup, u"Could not resolve the downloads folder"_s, AppLog::describe(e));
        }
        const std::optional<QString> picked =
            co_await picker->pickFile(std::move(title), std::move(filters), std::move(downloads));
        // No choice, or an empty path, ends the restore without a message.
        if (!picked || picked->isEmpty())
            co_return;
        const QString name = QFileInfo(*picked).fileName();
        auto asking = restore->userConfirms(ui, confirmationText(name));
        if (!co_await std::move(asking))
            co_return;
        // Checked again after the dialogs, because another restore may have started while they
        // were open.
        if (activity->isRestoring()) {
            BackupUi::show(ui, u"A restore is already running."_s, BackupMessageKind::failure);
            co_return;
        }
        BackupUi::show(ui, u"⬇ Restoring backup…"_s, BackupMessageKind::progress);
        co_await restorePickedBackupFile(name, *picked);
        // Open work is dropped only after a successful restore; a failure skips it and goes to the
        // message below.
        restore->dropOpenWork();
        BackupUi::show(ui, u"✓ Restore complete — please restart the app."_s, BackupMessageKind::success);
    } catch (const std::exception &e) {
        BackupUi::show(ui, u"Restore failed: "_s + AppLog::describe(e), BackupMessageKind::failure);
    }
}

QCoro::Task<> LocalBackupService::restorePickedBackupFile(QString name, QString path)
{
    if (isZipName(name, path)) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw BackupException(u"Could not read the selected backup file."_s);
        // The restore handle is taken only for ZIP restores and is held until the archive restore
        // ends.
        const auto running = m_deps.activity->restore();
        LocalBackupArchive archive(m_deps.archive);
        co_await archive.restoreFromZipFile(path);
        co_return;
    }
    if (path.isEmpty())
        throw BackupException(u"Could not read the selected file. Choose a .zip backup or .sqlite file."_s);
    // Any file that is not a ZIP, whatever its extension, is passed to replaceDatabase as a
    // database file.
    const auto restore = m_deps.restore;
    co_await restore->replaceDatabase(path);
}
