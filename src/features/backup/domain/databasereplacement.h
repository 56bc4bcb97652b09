#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/live.h"
#include "features/backup/domain/scratchpaths.h"

class AppDatabase;
class Preferences;

// What a restore puts in place of the live data. Every path lies in a staging folder inside the
// documents folder, so each swap is a rename on one file system.
struct ReplacementSet
{
    // The staging folder (directly inside the documents folder, named ".zembira_restore_…"); the
    // caller removes it afterwards, a start after a crash removes it too.
    QString stagingRoot;
    QString stagedDatabase;
    // Image folders the backup holds, by their name in the documents folder ("item_images",
    // "branding") → their staged copy. A folder the backup lacks stays as it is.
    QList<std::pair<QString, QString>> stagedFolders;
    // Preference values to import; keys the snapshot does not hold keep their values.
    std::optional<QVariantMap> preferences;
};

// The one routine that replaces the shop's data for every kind of restore. The staged database
// is checked first (header, then the data store's own open, which upgrades an older schema and
// refuses a newer one); only then is the live database closed and each live file set aside and
// replaced by a rename. A marker, saved before the live database closes, lets the next start undo
// a swap that a crash cut short; from the drop of the closed database to the last rename no event
// is handled, so nothing opens the old file meanwhile. Any failure puts everything back (and the
// database is made again for the old file at once, so that it is checked before it is used); the
// set-aside copies are deleted only once all of it succeeded, or once all of it is back. What
// cannot be put back stays set aside, with the marker, for the next start to put back.
class DatabaseReplacement
{
public:
    static constexpr const char *kMarkerName = ScratchPaths::swapMarker;

    DatabaseReplacement(Live<AppDatabase> database, std::shared_ptr<Preferences> preferences,
                        QString documentsDirectory);

    // Raises BackupException (or the platform's error) with nothing of the live data changed; or,
    // when the old data could not all be put back, a BackupException naming the folder keeping it.
    QCoro::Task<> replace(ReplacementSet set);

    // Called at start, before the database opens: finishes or undoes a swap left by a crash.
    // Raises, with everything kept, when the data from before it could not all be put back.
    static QCoro::Task<> recoverInterruptedSwap(QString documentsDirectory, Preferences &preferences);

    // Test seams: the swap fails just before step `step` (0-based over its renames and imports),
    // or stops there as a crash would, leaving the files and the marker as they are.
    static void failAtStepForTests(int step);
    static void crashAtStepForTests(int step);

private:
    Live<AppDatabase> m_database;
    std::shared_ptr<Preferences> m_preferences;
    QString m_documents;
};
