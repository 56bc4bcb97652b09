#pragma once

#include <QDateTime>
#include <QString>

// Removes what a backup or a restore killed half-way leaves behind: the backup's staging folders
// ("zembira_backup_<ms>") and unfinished archives ("zembira_backup_….zip.part…") in the temporary
// folder, and a restore's extraction folders (".zembira_restore_new_<ms>") in the documents folder.
// Only those names, and only ones older than `startedAt` (so nothing this run is writing); a
// finished ".zip" is never touched, wherever it lies. While a restore's swap marker is present the
// extraction folders belong to its recovery and stay.
namespace StagingCleanup {

struct Result
{
    int removed = 0;
    qint64 bytesFreed = 0;
};

// Blocks on the file system: run it off the UI thread.
Result removeLeftovers(const QString &temporaryDirectory, const QString &documentsDirectory,
                       const QDateTime &startedAt);

// When this process started (the moment the application library was loaded).
QDateTime processStart();

} // namespace StagingCleanup
