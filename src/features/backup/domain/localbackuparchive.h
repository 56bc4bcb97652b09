#pragma once

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/providers/live.h"

class AppDatabase;
class PackageInfo;
class PathProvider;
class Preferences;

// What the full backup and its restore use.
struct BackupArchiveDeps
{
    Live<AppDatabase> database;
    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<PackageInfo> packageInfo;
};

// The full backup of an installation: one ZIP ("zembira-backup-v1") with a manifest, a consistent
// copy of the database, a snapshot of every preference, the sales CSV and the image folders;
// written to the downloads folder, and restored through the one replacement routine.
class LocalBackupArchive
{
public:
    // A step name and a percentage, reported on the UI thread while a backup or restore runs.
    using Progress = std::function<void(const QString &step, int percent)>;
    // The system save dialog: title, suggested file name → the chosen path, or empty when cancelled.
    using SaveDialog = std::function<QCoro::Task<QString>(QString title, QString suggestedName)>;

    static constexpr const char *kFormat = "zembira-backup-v1";
    static constexpr const char *kDatabaseMember = "data/pos_zembira.sqlite";
    static constexpr const char *kSettingsMember = "data/settings_snapshot.json";
    static constexpr const char *kSalesMember = "data/sales_export.csv";

    explicit LocalBackupArchive(BackupArchiveDeps deps, Progress progress = {});

    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }

    // Builds the archive and saves it into the downloads folder (or where the user chooses when
    // that folder refuses the copy); returns the saved file's path.
    QCoro::Task<QString> createAndSaveToDownloads();
    QCoro::Task<> buildZipFile(QString target);
    QCoro::Task<> restoreFromZipFile(QString path);

    static QCoro::Task<QString> downloadsDirectory(std::shared_ptr<PathProvider> paths);
    static bool isPermissionDenied(const QString &errorText, int osErrorCode = 0);
    // The snapshot as it is written: every text, boolean, integer, floating-point and text-list
    // value of the preference store, as two-space-indented JSON.
    QCoro::Task<QByteArray> exportPreferencesSnapshot();
    // Decodes a snapshot into the values to import (other types left out); raises on bad JSON.
    static std::optional<QVariantMap> decodePreferencesSnapshot(const QByteArray &json);

private:
    void report(const QString &step, int percent) const;
    // The settings snapshot, the sales CSV, the manifest and the pictures, put into `staging` and
    // compressed into `members`: every member but the database, which is copied elsewhere. The
    // CSV and the bill counts are read from that copy (`databaseCopy`).
    QCoro::Task<> writeOtherMembers(QString databaseCopy, QString staging, QString documents, QString members);

    BackupArchiveDeps m_deps;
    Progress m_progress;
    SaveDialog m_saveDialog;
};
