/*
 * Drives start-up. Before launch finishes, it configures the default Firebase app. After launch,
 * it runs the disk-image check and, when that check does not take over, installs the product menu.
 * The check assembles a DiskImageLaunch from modal message boxes, real file operations, a detached
 * launcher and a callback that installs the menu itself. The menu-installed flag makes that
 * installation happen at most once, whichever path reaches it.
 */
#include "host/appdelegate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "host/diskimagelaunch.h"
#include "host/firebase/firebaseapp.h"
#include "host/productmenu.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The disk-image questions as modal message boxes, with the texts and button order of the flow.
class MessageBoxAlerts : public DiskImageLaunch::Alerts
{
public:
    // True only when "Move to Applications" was clicked.
    bool askMove() override
    {
        return ask(QMessageBox::Warning, DiskImageLaunch::kMoveTitle, DiskImageLaunch::kMoveText,
                   u"Move to Applications"_s, u"Not Now"_s);
    }
    bool askReplace() override
    {
        return ask(QMessageBox::NoIcon, DiskImageLaunch::kReplaceTitle, DiskImageLaunch::kReplaceText, u"Replace"_s,
                   u"Cancel"_s);
    }
    void showError(const QString &informativeText) override
    {
        QMessageBox box;
        box.setWindowModality(Qt::ApplicationModal);
        box.setText(DiskImageLaunch::kErrorTitle);
        box.setInformativeText(informativeText);
        box.exec();
    }

private:
    // Esc is mapped to the decline button, so dismissing the box answers false. Only a click on
    // the accept button counts as yes.
    static bool ask(QMessageBox::Icon icon, const QString &title, const QString &text, const QString &accept,
                    const QString &decline)
    {
        QMessageBox box;
        box.setWindowModality(Qt::ApplicationModal);
        box.setIcon(icon);
        box.setText(title);
        box.setInformativeText(text);
        QPushButton *first = box.addButton(accept, QMessageBox::AcceptRole);
        QPushButton *second = box.addButton(decline, QMessageBox::RejectRole);
        box.setDefaultButton(first);
        box.setEscapeButton(second);
        box.exec();
        return box.clickedButton() == first;
    }
};

// Starts the moved copy's executable and ends this process without waiting for it.
class DetachedLauncher : public DiskImageLaunch::Launcher
{
public:
    explicit DetachedLauncher(QString executableName) : m_executableName(std::move(executableName)) {}
    void start(const QString &installedPath) override
    {
        // The executable's path relative to the old folder is joined onto the folder's new
        // location. For example, "bin/app" under the installed path.
        QProcess::startDetached(QDir(installedPath).filePath(m_executableName), {});
    }
    // quit() asks the event loop to exit, so this process ends after the current call returns.
    void quit() override { QCoreApplication::quit(); }

private:
    QString m_executableName;
};

} // namespace

// m_productsUrl is built from m_websiteUrl, which is initialised first only because it is declared
// first.
AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent), m_websiteUrl(QStringLiteral(ZEMBIRA_WEBSITE_URL)),
      m_productsUrl(m_websiteUrl + QStringLiteral("/#products"))
{
}

void AppDelegate::applicationWillFinishLaunching()
{
    // Skipped when a default app already exists, so calling this twice does not configure twice.
    if (!FirebaseApp::defaultApp())
        FirebaseApp::configure();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // When the check returns true, DiskImageLaunch owns the flow and reaches the menu through the
    // callback passed to it.
    if (!checkAndHandleDmgLaunch())
        installZembiraMenuItems();
}

bool AppDelegate::checkAndHandleDmgLaunch()
{
    // An empty root means the check is skipped and the caller installs the menu directly.
    if (m_diskImageRoot.isEmpty())
        return false;
    // The whole application folder is what moves; its executable keeps its name inside it.
    const QString executable = QCoreApplication::applicationFilePath();
    const QString folder = QCoreApplication::applicationDirPath();
    MessageBoxAlerts alerts;
    DiskImageLaunch::RealFileOperations files;
    DetachedLauncher launcher(QDir(folder).relativeFilePath(executable));
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    DiskImageLaunch launch({folder, m_diskImageRoot, applications}, alerts, files, launcher,
                           [this] { installZembiraMenuItems(); });
    return launch.checkAndHandleDmgLaunch();
}

void AppDelegate::installZembiraMenuItems()
{
    if (m_menuInstalled)
        return;
    m_productMenu = ProductMenu::install(m_mainMenu, m_websiteUrl, m_productsUrl,
                                         [](const QUrl &url) { QDesktopServices::openUrl(url); });
    // The flag stays false when no menu was produced, for example with no menu bar set, so a later
    // call tries again.
    m_menuInstalled = m_productMenu != nullptr;
}
