#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

// The application's launch and termination hooks: it configures the default Firebase app while
// launching, checks where it was started from, installs the product menu, and holds the product's
// web addresses.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);

    // The menu bar the product menu goes into; none means no product menu.
    void setMainMenu(QMenuBar *menuBar) { m_mainMenu = menuBar; }
    // Root of mounted disk images. Empty (the default on this platform, where the application is
    // never started from a disk image) makes the disk-image check answer false.
    void setDiskImageRoot(const QString &root) { m_diskImageRoot = root; }

    // Configures the default Firebase app from the installation's configuration unless one exists.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Closing the main window quits the application.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

    const QString &websiteUrl() const { return m_websiteUrl; }
    const QString &productsUrl() const { return m_productsUrl; }
    QMenu *productMenu() const { return m_productMenu; }

private:
    // Whether the user chose to move the application from where it was started.
    bool checkAndHandleDmgLaunch();
    // The product menu, at most once per launch.
    void installZembiraMenuItems();

    QString m_websiteUrl;
    QString m_productsUrl;
    QString m_diskImageRoot;
    QPointer<QMenuBar> m_mainMenu;
    QPointer<QMenu> m_productMenu;
    bool m_menuInstalled = false;
};
