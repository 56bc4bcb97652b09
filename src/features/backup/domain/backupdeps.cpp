/*
 * Builds the deps bundles that the backup archive and the database restore are constructed from,
 * reading each piece from the provider container.
 */
#include "features/backup/domain/databaserestore.h"

#include "core/database/appdatabase.h"
#include "core/platform/packageinfo.h"
#include "core/platform/pathprovider.h"
#include "core/platform/preferences.h"
#include "core/state/openwork.h"
#include "features/backup/domain/backupactivity.h"

// The fillers of the archive and the restore, declared beside the restore.

BackupArchiveDeps backupArchiveDeps(ProviderContainer &c)
{
    // The database comes through Live(c, appDatabaseProvider), while paths, preferences and
    // package info are read from the container directly.
    return {.database = Live(c, appDatabaseProvider),
            .paths = c.read(pathProviderProvider),
            .preferences = c.read(preferencesProvider),
            .packageInfo = c.read(packageInfoProvider)};
}

DatabaseRestoreDeps databaseRestoreDeps(ProviderContainer &c)
{
    // The restore reuses the same archive bundle and adds the activity tracker and the open-work
    // source.
    return {.archive = backupArchiveDeps(c),
            .activity = c.read(backupActivityProvider),
            .openWork = c.read(openWorkSourceProvider)};
}
