#include "host/hostpaths.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/logging/applog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFolder = u"zembira"_s;

// ZEMBIRA_DATA_DIR as an absolute path, or empty when unset.
QString dataRoot()
{
    const QString root = qEnvironmentVariable("ZEMBIRA_DATA_DIR");
    if (root.isEmpty())
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(root));
}

QString ensured(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path)) {
        AppLog::w(u"HostPaths: cannot create folder "_s + path);
        return {};
    }
    return path;
}

} // namespace

QString HostPaths::documentsDirectory()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return ensured(root + u"/documents"_s);
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + kFolder);
}

QString HostPaths::temporaryDirectory()
{
    const QString root = dataRoot();
    const QString path = !root.isEmpty()
                             ? QString(root + u"/tmp"_s)
                             : QString(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' +
                                       kFolder + u"/tmp"_s);
    if (ensured(path).isEmpty())
        return {};
    // Exports of the shop's data pass through here: nobody but this user may read them, and a
    // folder someone else planted (or a link to one) is not used.
    const QFileInfo info(path);
    if (info.isSymLink() || info.ownerId() != ::geteuid()) {
        AppLog::w(u"HostPaths: temporary folder is not the user's own: "_s + path);
        return {};
    }
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        AppLog::w(u"HostPaths: cannot make the temporary folder private: "_s + path);
        return {};
    }
    return path;
}

QString HostPaths::downloadsDirectory()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return ensured(root + u"/downloads"_s);
    return ensured(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString HostPaths::configDirectory()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return ensured(root);
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + kFolder);
}

QString HostPaths::preferencesFile()
{
    const QString dir = configDirectory();
    return dir.isEmpty() ? QString() : dir + u"/preferences.json"_s;
}

QString HostPaths::firebaseOptionsFile()
{
    const QString dir = configDirectory();
    return dir.isEmpty() ? QString() : dir + u"/firebase_options.json"_s;
}

QString HostPaths::secretsFile()
{
    const QString dir = configDirectory();
    return dir.isEmpty() ? QString() : dir + u"/secrets.json"_s;
}
