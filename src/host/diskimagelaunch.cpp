/*
 * Detects a launch from under the disk-image root, asks through Alerts whether to move, then
 * copies the application into the applications folder through FileOperations and hands over to the
 * copy through Launcher. checkAndHandleDmgLaunch gates the flow. moveAppToApplications stages the
 * copy beside the target and swaps it in. When it ends without starting the copy, because the
 * replacement was declined or a step failed, it runs the installProductMenu callback instead.
 */
#include "host/diskimagelaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>

using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

const QString DiskImageLaunch::kMoveTitle = u"Move Zembira to Applications"_s;
const QString DiskImageLaunch::kMoveText =
    u"Zembira is running directly from the disk image and may not work correctly.\n\nClick \"Move to "
    u"Applications\" to install it in your Applications folder, or \"Not Now\" to continue from the disk image."_s;
const QString DiskImageLaunch::kReplaceTitle = u"Replace existing Zembira?"_s;
const QString DiskImageLaunch::kReplaceText =
    u"A previous version of Zembira is already in Applications. Replace it with this version?"_s;
const QString DiskImageLaunch::kErrorTitle = u"Could Not Move Zembira"_s;

QString DiskImageLaunch::errorText(const QString &systemDescription)
{
    return u"Please drag Zembira.app from the disk image to your Applications folder manually.\n\nError: "_s +
           systemDescription;
}

bool DiskImageLaunch::RealFileOperations::exists(const QString &path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link at the target still counts as
    // present; an error reported while checking counts as absent.
    return fs::symlink_status(path.toStdString(), ec).type() != fs::file_type::not_found && !ec;
}

std::error_code DiskImageLaunch::RealFileOperations::copyRecursively(const QString &from, const QString &to)
{
    std::error_code ec;
    // recursive copies the whole tree, and copy_symlinks recreates links as links instead of
    // copying what they point at.
    fs::copy(from.toStdString(), to.toStdString(), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return ec;
}

std::error_code DiskImageLaunch::RealFileOperations::removeRecursively(const QString &path)
{
    std::error_code ec;
    // remove_all on a path that does not exist is not an error, so the cleanups may call this
    // whether or not anything was created.
    fs::remove_all(path.toStdString(), ec);
    return ec;
}

std::error_code DiskImageLaunch::RealFileOperations::rename(const QString &from, const QString &to)
{
    std::error_code ec;
    fs::rename(from.toStdString(), to.toStdString(), ec);
    return ec;
}

DiskImageLaunch::DiskImageLaunch(Places places, Alerts &alerts, FileOperations &files, Launcher &launcher,
                                 std::function<void()> installProductMenu)
    : m_places(std::move(places)), m_alerts(alerts), m_files(files), m_launcher(launcher),
      m_installProductMenu(std::move(installProductMenu))
{
}

QString DiskImageLaunch::targetPath() const
{
    // cleanPath drops a trailing slash so fileName gives the last component:
    // "/Volumes/Img/Foo.app/" yields "Foo.app" inside the applications folder.
    const QString name = QFileInfo(QDir::cleanPath(m_places.applicationPath)).fileName();
    return QDir(m_places.applicationsFolder).filePath(name);
}

bool DiskImageLaunch::checkAndHandleDmgLaunch()
{
    if (m_places.diskImageRoot.isEmpty())
        return false;
    // cleanPath strips a trailing slash, so one is put back: root "/Volumes" becomes "/Volumes/",
    // and "/VolumesOld/Foo.app" no longer matches.
    QString root = QDir::cleanPath(m_places.diskImageRoot);
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!QDir::cleanPath(m_places.applicationPath).startsWith(root))
        return false;
    if (!m_alerts.askMove())
        return false;
    // True once the user agreed, whether or not the move then succeeds.
    moveAppToApplications();
    return true;
}

void DiskImageLaunch::moveAppToApplications()
{
    const QString target = targetPath();
    const bool replacing = m_files.exists(target);
    if (replacing && !m_alerts.askReplace()) {
        m_installProductMenu();
        return;
    }

    // The new copy is made beside the target and the old one is only set aside until the new one
    // is in place, so a copy or a move that fails leaves the installed copy as it was.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString name = QFileInfo(target).fileName();
    const QDir folder(m_places.applicationsFolder);
    // The leading dot hides the working copies, and 8 hex digits of a fresh UUID keep them from
    // clashing with leftovers of an earlier run.
    const QString staged = folder.filePath(u"."_s + name + u".new-"_s + tag);
    const QString aside = folder.filePath(u"."_s + name + u".old-"_s + tag);
    if (const std::error_code copied = m_files.copyRecursively(m_places.applicationPath, staged)) {
        m_files.removeRecursively(staged);
        fail(copied);
        return;
    }
    if (replacing) {
        if (const std::error_code setAside = m_files.rename(target, aside)) {
            m_files.removeRecursively(staged);
            fail(setAside);
            return;
        }
    }
    // A failed placement puts the set-aside copy back under the target name; the result of that
    // restore is not checked.
    if (const std::error_code placed = m_files.rename(staged, target)) {
        if (replacing)
            m_files.rename(aside, target);
        m_files.removeRecursively(staged);
        fail(placed);
        return;
    }
    if (replacing)
        m_files.removeRecursively(aside);
    m_launcher.start(target);
    m_launcher.quit();
}

void DiskImageLaunch::fail(const std::error_code &error)
{
    m_alerts.showError(errorText(QString::fromStdString(error.message())));
    m_installProductMenu();
}
