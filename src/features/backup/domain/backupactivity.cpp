/*
 * Tracks which backup work is running. Each start method sets its flag or bumps the upload count
 * and returns a Running guard whose destructor undoes that. The refuse methods throw a
 * BackupException while a restore is marked.
 */
#include "features/backup/domain/backupactivity.h"

#include "features/backup/data/backupexception.h"

using namespace Qt::Literals::StringLiterals;

const Provider<BackupActivity> backupActivityProvider(u"backupActivityProvider"_s, [](ProviderContainer &) {
    return std::make_shared<BackupActivity>();
});

BackupActivity::Running BackupActivity::restore()
{
    m_restoring = true;
    // The guard captures this, so the activity must outlive every Running it hands out.
    return Running([this] { m_restoring = false; });
}

BackupActivity::Running BackupActivity::localBackup()
{
    m_localBackup = true;
    return Running([this] { m_localBackup = false; });
}

BackupActivity::Running BackupActivity::upload()
{
    // A counter rather than a flag, so overlapping uploads each hold their own count; isBackingUp
    // tests it above zero.
    ++m_uploads;
    return Running([this] { --m_uploads; });
}

void BackupActivity::refuseWhileRestoring() const
{
    if (m_restoring)
        throw BackupException(u"A restore is running — try again when it has finished."_s);
}

void BackupActivity::refuseSecondRestore() const
{
    if (m_restoring)
        throw BackupException(u"A restore is already running."_s);
}
