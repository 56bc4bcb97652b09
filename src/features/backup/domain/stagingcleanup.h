#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Removes what a backup or a restore killed half-way leaves behind: every scratch path that
// scratchpaths.h names, in the temporary folder and in the documents folder. Only those names,
// and only ones older than `startedAt` (so nothing this run is writing); a finished backup
// archive is never touched, wherever it lies, nor anything in the downloads folder (unless it is
// the temporary folder itself, and then only scratch names). While a restore's swap marker is
// present, the restore's folders belong to its recovery and stay.
namespace StagingCleanup {

struct Result
{
    // Leftovers that are gone, and the bytes that removing them (and what could not be removed
    // whole) freed.
    int removed = 0;
    qint64 bytesFreed = 0;
    // Leftovers that could not be removed, or only in part.
    QStringList kept;
};

// Blocks on the file system: run it off the UI thread.
Result removeLeftovers(const QString &temporaryDirectory, const QString &documentsDirectory,
                       const QDateTime &startedAt);

// When this process started (the moment the application library was loaded).
QDateTime processStart();

} // namespace StagingCleanup
