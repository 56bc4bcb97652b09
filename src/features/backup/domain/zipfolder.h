#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// ZIP work of the backup archive through libzip (large deflated members are inflated by ISA-L).
// Both run on any thread and raise BackupException with a sentence for the user.
namespace ZipFolder {

// Writes every folder and file under `folder` (in the order of a recursive listing) into a new
// archive at `target`: deflate level 6, UTF-8 names relative to the folder, folder entries with a
// trailing "/", each entry with its modification time and permission bits. The archive is written
// under a temporary name and renamed over `target` only when complete. Files named in `leaveOut`
// (by their names in the archive) are not written. Files that one of `compressedParts` holds
// (archives this function wrote of parts of the same tree) are copied from it as compressed
// there, not compressed again; so several threads can compress the parts of one tree at once.
void write(const QString &folder, const QString &target, const std::function<void(double)> &progress = {},
           const QStringList &leaveOut = {}, const QStringList &compressedParts = {});

// Extracts the archive's files under `root`. Names that are absolute or lead outside the root,
// and link entries, are written nowhere. A damaged archive, a member that inflates past its
// declared size or fails its CRC, or members larger in total than the free space refuse the
// whole extraction. Members named in `leaveOut` (the archive's own names) are not extracted.
void extract(const QString &zipPath, const QString &root, const std::function<void(double)> &progress = {},
             const QStringList &leaveOut = {});

} // namespace ZipFolder
