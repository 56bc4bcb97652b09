/*
 * Computes the application's folders either under ZEMBIRA_DATA_DIR or under Qt's standard writable
 * locations plus a zembira subfolder. The location getters only build paths. The directory getters
 * create the folders, private through FilePrivacy for the application's own and with plain mkpath
 * for downloads, and answer empty on failure. The three file getters build on configDirectory, so
 * they are empty whenever that folder cannot be made.
 */
#include "host/hostpaths.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/logging/applog.h"
#include "core/platform/fileprivacy.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFolder = u"zembira"_s;

// ZEMBIRA_DATA_DIR as an absolute path, or empty when unset.
QString dataRoot()
{
    const QString root = qEnvironmentVariable("ZEMBIRA_DATA_DIR");
    if (root.isEmpty())
        return {};
    // A relative value is resolved against the current directory at each call: "data" run from
    // /home/u gives /home/u/data.
    return QDir::cleanPath(QDir::current().absoluteFilePath(root));
}

// The application's own folders hold the shop's data: they are private to the user.
QString ensuredPrivate(const QString &path)
{
    if (!FilePrivacy::ensurePrivateFolder(path)) {
        AppLog::w(LogTag::host, u"HostPaths: cannot create folder "_s + path);
        return {};
    }
    return path;
}

QString ensured(const QString &path)
{
    // An empty location counts as a failure too.
    if (path.isEmpty() || !QDir().mkpath(path)) {
        AppLog::w(LogTag::host, u"HostPaths: cannot create folder "_s + path);
        return {};
    }
    return path;
}

} // namespace

QString HostPaths::documentsLocation()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return root + u"/documents"_s;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + kFolder;
}

QString HostPaths::temporaryLocation()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return root + u"/tmp"_s;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + kFolder + u"/tmp"_s;
}

QString HostPaths::downloadsLocation()
{
    const QString root = dataRoot();
    if (!root.isEmpty())
        return root + u"/downloads"_s;
    // Without the override, downloads go straight into the user's Downloads folder, with no
    // subfolder of the application's.
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString HostPaths::documentsDirectory()
{
    return ensuredPrivate(documentsLocation());
}

QString HostPaths::temporaryDirectory()
{
    const QString path = temporaryLocation();
    // Created first, so the checks below look at a folder that exists.
    if (ensuredPrivate(path).isEmpty())
        return {};
    // Exports of the shop's data pass through here: nobody but this user may read them, and a
    // folder someone else planted (or a link to one) is not used.
    const QFileInfo info(path);
    if (info.isSymLink() || info.ownerId() != ::geteuid()) {
        AppLog::w(LogTag::host, u"HostPaths: temporary folder is not the user's own: "_s + path);
        return {};
    }
    // Owner read, write and search only, set on every call even when the folder already existed.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        AppLog::w(LogTag::host, u"HostPaths: cannot make the temporary folder private: "_s + path);
        return {};
    }
    return path;
}

QString HostPaths::downloadsDirectory()
{
    return ensured(downloadsLocation());
}

QString HostPaths::configDirectory()
{
    const QString root = dataRoot();
    // With the override, the configuration files sit directly in the data root.
    if (!root.isEmpty())
        return ensuredPrivate(root);
    return ensuredPrivate(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + kFolder);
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
