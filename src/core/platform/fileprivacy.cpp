/*
 * Gives paths owner-only permissions with POSIX calls. tighten clears the group and other bits of
 * an existing path. ensurePrivateFolder creates each missing folder as 0700 and then tightens the
 * target. ensurePrivateFile creates the file exclusively as 0600, or falls back on tighten when
 * the file already exists.
 */
#include "core/platform/fileprivacy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

bool FilePrivacy::tighten(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    // A path that cannot be stat'ed, most often because it is missing, counts as success.
    if (::lstat(name.constData(), &st) != 0)
        return true;
    // A link is not followed: its target may be someone else's.
    if (S_ISLNK(st.st_mode))
        return true;
    // Worked example: 0755 becomes 0700 and 0644 becomes 0600. Setuid, setgid and sticky bits are
    // kept. A mode that is already 0600 is unchanged, so chmod is skipped.
    const mode_t current = st.st_mode & 07777;
    const mode_t tightened = current & ~mode_t(S_IRWXG | S_IRWXO);
    if (tightened == current)
        return true;
    if (::chmod(name.constData(), tightened) != 0) {
        AppLog::w(LogTag::platform, u"FilePrivacy: cannot make private: "_s + path);
        return false;
    }
    return true;
}

bool FilePrivacy::ensurePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Each folder this call creates is private from the start; existing parents are left alone.
    QStringList missing;
    // Walks up from the target and collects every missing ancestor, the one nearest the root
    // first. For /a/b/c with only /a present, missing becomes [/a/b, /a/b/c]. The root check ends
    // the loop once absolutePath stops changing.
    for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        missing.prepend(p);
        if (p == QFileInfo(p).absolutePath())
            break;
    }
    for (const QString &p : missing) {
        // A failed mkdir is tolerated when the folder exists afterwards, for example when another
        // process made it in between. The 0700 mode is further masked by the process umask.
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && !QFileInfo(p).isDir())
            return false;
    }
    if (!QFileInfo(clean).isDir())
        return false;
    // The result of tighten is ignored, so an existing folder that could not be tightened still
    // counts as ensured.
    tighten(clean);
    return true;
}

bool FilePrivacy::ensurePrivateFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes creation atomic and fails when the path exists, even as a symlink. An existing
    // file is therefore never truncated and goes to tighten instead.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return tighten(path);
}
