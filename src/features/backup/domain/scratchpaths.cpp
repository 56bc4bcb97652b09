/*
 * Builds and recognizes the scratch names that the header declares. path() and unfinished() put a
 * name together from a kind's prefix, a stamp and its suffix. match() and isScratch() turn each
 * kind into an anchored regular expression whose first capture is the stamp. Patterns for the
 * kinds that all() lists are compiled once and cached. reached() passes each stage to an observer
 * that only tests set.
 */
#include "features/backup/domain/scratchpaths.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace ScratchPaths {

namespace {

// Empty until a test sets it. reached() calls it on whichever thread reaches the stage, and
// nothing here locks around it.
std::function<void(Stage)> g_observer;

// Group 1 of the pattern is always the stamp, and match() returns it. For example, backupArchive
// with stamp "123" matches "zembira_backup_123.archive.zip", "zembira_backup_123.archive.zip.part"
// and "zembira_backup_123.archive.zip.part.a1B2c3", and each gives "123".
QRegularExpression patternOf(const Kind &kind)
{
    QString stamp;
    switch (kind.stamp) {
    case Stamp::milliseconds:
        stamp = u"(\\d+)"_s;
        break;
    case Stamp::localTime:
        stamp = u"(\\d{8}_\\d{6})"_s;
        break;
    case Stamp::random:
        stamp = u"([A-Za-z0-9]{6})"_s;
        break;
    }
    // "<name>.part" while ZipFolder writes it, "<name>.part.XXXXXX" while the archive library does.
    const QString unfinished = u"\\.part(?:\\.[A-Za-z0-9]{6})?"_s;
    // Prefix and suffix are escaped, so their dots are literal. The anchors keep backupStaging's
    // "^zembira_backup_(\d+)$" from matching "zembira_backup_123.database".
    QString pattern = u'^' + QRegularExpression::escape(QString::fromLatin1(kind.prefix)) + stamp +
                      QRegularExpression::escape(QString::fromLatin1(kind.suffix));
    // For unfinishedOnly kinds the ".part" tail is required, so the bare finished ".zip" name
    // never matches. For other archive kinds the tail is optional.
    if (kind.unfinishedOnly)
        pattern += unfinished;
    else if (kind.archive)
        pattern += u"(?:"_s + unfinished + u")?"_s;
    return QRegularExpression(pattern + u'$');
}

} // namespace

const QList<const Kind *> &all()
{
    // Order matters to callers that take the first kind that matches, such as the start-up
    // clean-up.
    static const QList<const Kind *> kinds = {&backupStaging,     &backupDatabaseCopy, &backupDatabasePart,
                                              &backupMembersPart, &backupArchive,      &unfinishedArchive,
                                              &cloudUpload,       &driveUpload,        &driveDownload,
                                              &restoreStaging,    &restoreAside,       &swapMarkerDraft};
    return kinds;
}

QString millisecondsNow()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QString path(const Kind &kind, const QString &folder, const QString &stamp)
{
    return QDir(folder).filePath(QString::fromLatin1(kind.prefix) + stamp + QString::fromLatin1(kind.suffix));
}

QString unfinished(const QString &target)
{
    return target + u".part"_s;
}

// The function-local static is built once, on the first call, and C++ makes that initialization
// thread-safe.
std::optional<QString> match(const Kind &kind, const QString &name)
{
    // One pattern per kind, made once; the kinds live as long as the program.
    static const QHash<const Kind *, QRegularExpression> patterns = [] {
        QHash<const Kind *, QRegularExpression> made;
        for (const Kind *k : all())
            made.insert(k, patternOf(*k));
        return made;
    }();
    const auto known = patterns.constFind(&kind);
    // A Kind not listed in all() still works, but its pattern is compiled again on every call.
    const QRegularExpressionMatch found = (known != patterns.cend() ? *known : patternOf(kind)).match(name);
    if (!found.hasMatch())
        return std::nullopt;
    return found.captured(1);
}

// Only the place and the name are compared here; whether the entry is a folder or a file is not
// checked.
bool isScratch(Place place, const QString &name)
{
    for (const Kind *kind : all()) {
        if (kind->place == place && match(*kind, name))
            return true;
    }
    return false;
}

void setStageObserverForTests(std::function<void(Stage)> observer)
{
    g_observer = std::move(observer);
}

void reached(Stage stage)
{
    if (g_observer)
        g_observer(stage);
}

} // namespace ScratchPaths
