#include "features/backup/domain/stagingcleanup.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>

#include "features/backup/data/writeback.h"
#include "features/backup/domain/scratchpaths.h"

namespace {

const QDateTime g_loaded = QDateTime::currentDateTime();

// Whether a run that began before `startedAt` wrote the path: by the milliseconds in its name,
// or, for a name without them, by its last write.
bool writtenBefore(const ScratchPaths::Kind &kind, const QString &stamp, const QFileInfo &info,
                   const QDateTime &startedAt)
{
    if (kind.stamp != ScratchPaths::Stamp::milliseconds)
        return info.lastModified() < startedAt;
    bool ok = false;
    const qint64 milliseconds = stamp.toLongLong(&ok);
    return ok && milliseconds < startedAt.toMSecsSinceEpoch();
}

// The kind of scratch path the entry is, with the stamp in its name.
std::optional<std::pair<const ScratchPaths::Kind *, QString>> kindOf(const QFileInfo &entry, ScratchPaths::Place place)
{
    for (const ScratchPaths::Kind *kind : ScratchPaths::all()) {
        if (kind->place != place || kind->folder != entry.isDir())
            continue;
        if (const std::optional<QString> stamp = ScratchPaths::match(*kind, entry.fileName()))
            return std::pair(kind, *stamp);
    }
    return std::nullopt;
}

void sweep(const QString &folder, ScratchPaths::Place place, bool swapPending, const QDateTime &startedAt,
           StagingCleanup::Result &result)
{
    if (folder.isEmpty())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const auto found = kindOf(entry, place);
        if (!found)
            continue;
        const auto &[kind, stamp] = *found;
        if ((kind->heldForRecovery && swapPending) || !writtenBefore(*kind, stamp, entry, startedAt))
            continue;
        // Freed in slices, as a backup frees its own scratch: a sale's commit meanwhile does not
        // wait for gigabytes of blocks.
        const QString path = entry.absoluteFilePath();
        result.bytesFreed += kind->folder ? removeScratchFolder(path) : removeScratchFile(path);
        if (QFileInfo::exists(path))
            result.kept << path;
        else
            ++result.removed;
    }
}

} // namespace

namespace StagingCleanup {

QDateTime processStart()
{
    return g_loaded;
}

Result removeLeftovers(const QString &temporaryDirectory, const QString &documentsDirectory, const QDateTime &startedAt)
{
    Result result;
    sweep(temporaryDirectory, ScratchPaths::Place::temporary, false, startedAt, result);
    const bool swapPending =
        !documentsDirectory.isEmpty() &&
        QFileInfo::exists(QDir(documentsDirectory).filePath(QString::fromLatin1(ScratchPaths::swapMarker)));
    sweep(documentsDirectory, ScratchPaths::Place::documents, swapPending, startedAt, result);
    return result;
}

} // namespace StagingCleanup
