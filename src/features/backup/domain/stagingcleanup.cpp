#include "features/backup/domain/stagingcleanup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include "features/backup/domain/databasereplacement.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime g_loaded = QDateTime::currentDateTime();

qint64 treeSize(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Staging folder of a run that began before `startedAt`, by the milliseconds in its name.
bool stampedBefore(const QRegularExpressionMatch &match, const QDateTime &startedAt)
{
    bool ok = false;
    const qint64 stamp = match.captured(1).toLongLong(&ok);
    return ok && stamp < startedAt.toMSecsSinceEpoch();
}

void removeFolders(const QString &parent, const QRegularExpression &name, const QDateTime &startedAt,
                   StagingCleanup::Result &result)
{
    const QFileInfoList entries = QDir(parent).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || !stampedBefore(match, startedAt))
            continue;
        const qint64 size = treeSize(entry.absoluteFilePath());
        if (QDir(entry.absoluteFilePath()).removeRecursively()) {
            ++result.removed;
            result.bytesFreed += size;
        }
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
    if (!temporaryDirectory.isEmpty()) {
        static const QRegularExpression stagingName(u"^zembira_backup_(\\d+)$"_s);
        removeFolders(temporaryDirectory, stagingName, startedAt, result);
        // Unfinished archives carry no stamp of their own; their last write tells their age.
        static const QRegularExpression partName(u"^zembira_backup_.*\\.zip\\.part.*$"_s);
        const QFileInfoList files = QDir(temporaryDirectory).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo &file : files) {
            if (!partName.match(file.fileName()).hasMatch() || file.isSymLink() || file.lastModified() >= startedAt)
                continue;
            const qint64 size = file.size();
            if (QFile::remove(file.absoluteFilePath())) {
                ++result.removed;
                result.bytesFreed += size;
            }
        }
    }
    const QDir documents(documentsDirectory);
    if (!documentsDirectory.isEmpty() &&
        !QFileInfo::exists(documents.filePath(QString::fromLatin1(DatabaseReplacement::kMarkerName)))) {
        static const QRegularExpression extractionName(u"^\\.zembira_restore_new_(\\d+)$"_s);
        removeFolders(documentsDirectory, extractionName, startedAt, result);
    }
    return result;
}

} // namespace StagingCleanup
