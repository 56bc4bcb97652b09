#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Every path that a backup or a restore writes for its own use and removes again when it ends.
// A kill cuts that removal short; what is left is found at the next start by these names alone
// (the start-up clean-up, stagingcleanup.h, and the restore's recovery, DatabaseReplacement), so
// the writers take their names from here and from nowhere else.
namespace ScratchPaths {

enum class Place { temporary, documents };

// What stands between a kind's prefix and its suffix, and how the age of a path is told.
enum class Stamp {
    milliseconds, // since the Unix epoch, when the operation began: the name tells the age
    localTime,    // "yyyyMMdd_HHmmss": the last write tells the age
    random,       // six characters a library chose: the last write tells the age
};

// One kind of scratch path: "<prefix><stamp><suffix>" directly inside its place.
struct Kind
{
    const char *prefix;
    Stamp stamp;
    const char *suffix;
    Place place;
    bool folder;
    // Written as an archive (ZipFolder::write): "<name>.part" while unfinished, and the archive
    // library's own "<name>.part.XXXXXX" while it writes that.
    bool archive = false;
    // Only the unfinished forms are scratch; the name itself is a finished backup archive.
    bool unfinishedOnly = false;
    // Left alone while a restore's swap marker is present: its recovery needs it.
    bool heldForRecovery = false;
};

// A full backup's staging folder, holding the archive's members but the database.
inline constexpr Kind backupStaging{
    .prefix = "zembira_backup_", .stamp = Stamp::milliseconds, .suffix = "", .place = Place::temporary, .folder = true};
// The database copy, in a folder of its own so it is compressed apart from the other members.
inline constexpr Kind backupDatabaseCopy{.prefix = "zembira_backup_",
                                         .stamp = Stamp::milliseconds,
                                         .suffix = ".database",
                                         .place = Place::temporary,
                                         .folder = true};
// The two compressed parts the archive is assembled from.
inline constexpr Kind backupDatabasePart{.prefix = "zembira_backup_",
                                         .stamp = Stamp::milliseconds,
                                         .suffix = ".database.zip",
                                         .place = Place::temporary,
                                         .folder = false,
                                         .archive = true};
inline constexpr Kind backupMembersPart{.prefix = "zembira_backup_",
                                        .stamp = Stamp::milliseconds,
                                        .suffix = ".members.zip",
                                        .place = Place::temporary,
                                        .folder = false,
                                        .archive = true};
// The whole archive until it is saved under its own name (into the downloads folder).
inline constexpr Kind backupArchive{.prefix = "zembira_backup_",
                                    .stamp = Stamp::milliseconds,
                                    .suffix = ".archive.zip",
                                    .place = Place::temporary,
                                    .folder = false,
                                    .archive = true};
// An archive left unfinished under a finished archive's name (as earlier versions built it).
inline constexpr Kind unfinishedArchive{.prefix = "zembira_backup_",
                                        .stamp = Stamp::localTime,
                                        .suffix = ".zip",
                                        .place = Place::temporary,
                                        .folder = false,
                                        .archive = true,
                                        .unfinishedOnly = true};
// The database copies sent to the account cloud and to Drive.
inline constexpr Kind cloudUpload{.prefix = "zembira_cloud_upload_",
                                  .stamp = Stamp::milliseconds,
                                  .suffix = ".sqlite",
                                  .place = Place::temporary,
                                  .folder = false};
inline constexpr Kind driveUpload{.prefix = "zembira_drive_upload_",
                                  .stamp = Stamp::milliseconds,
                                  .suffix = ".sqlite",
                                  .place = Place::temporary,
                                  .folder = false};
// A backup downloaded from Drive before it replaces the database.
inline constexpr Kind driveDownload{.prefix = "drive_restore_",
                                    .stamp = Stamp::localTime,
                                    .suffix = ".sqlite",
                                    .place = Place::temporary,
                                    .folder = false};
// A restore's new data (extracted or copied), beside the live files so each swap is a rename.
inline constexpr Kind restoreStaging{.prefix = ".zembira_restore_new_",
                                     .stamp = Stamp::milliseconds,
                                     .suffix = "",
                                     .place = Place::documents,
                                     .folder = true,
                                     .heldForRecovery = true};
// The live files a restore sets aside until the swap has succeeded.
inline constexpr Kind restoreAside{.prefix = ".zembira_restore_old_",
                                   .stamp = Stamp::milliseconds,
                                   .suffix = "",
                                   .place = Place::documents,
                                   .folder = true,
                                   .heldForRecovery = true};
// The swap marker while it is saved, where the file system cannot write it unnamed.
inline constexpr Kind swapMarkerDraft{.prefix = ".zembira_restore_swap.json.",
                                      .stamp = Stamp::random,
                                      .suffix = "",
                                      .place = Place::documents,
                                      .folder = false};

// The marker a restore keeps from its first rename to its end; only the recovery removes it.
inline constexpr const char *swapMarker = ".zembira_restore_swap.json";

// Every kind above.
const QList<const Kind *> &all();

// The current milliseconds since the Unix epoch, as a name's stamp.
QString millisecondsNow();
// The kind's path in `folder` (its place) for `stamp`.
QString path(const Kind &kind, const QString &folder, const QString &stamp);
// Where ZipFolder::write builds `target` until it is complete.
QString unfinished(const QString &target);

// The stamp of `name` when it is a path of this kind (its unfinished forms included).
std::optional<QString> match(const Kind &kind, const QString &name);
// Whether `name`, directly inside `place`, is scratch of any kind.
bool isScratch(Place place, const QString &name);

// The points of a backup or a restore after which a kill leaves a different set of scratch
// paths behind.
enum class Stage {
    backupStaged,         // the staging folders exist
    backupDatabaseCopied, // the database copy is written
    archiveWriting,       // ZipFolder::write's archive library is writing its temporary file
    backupPartsWritten,   // both compressed parts are complete
    backupArchiveBuilt,   // the archive is complete; the staging is not yet removed
    backupArchiveSaving,  // only the archive is left, about to be saved under its own name
    uploadSnapshotTaken,  // a copy for the cloud or Drive is written
    driveDownloaded,      // a backup from Drive is downloaded
    restoreStaged,        // the new data is extracted or copied beside the live files
    swapPrepared,         // the set-aside folder and the marker exist; the database is still open
    swapStep,             // before each rename or setting of the swap
    swapDone,             // the marker says done; the old files are not yet removed
    swapAsideRemoved,     // the old files are removed; the marker not yet
};

// Test seam: sees each stage as it is reached, on whichever thread reaches it.
void setStageObserverForTests(std::function<void(Stage)> observer);
void reached(Stage stage);

} // namespace ScratchPaths
