#include "host/hostapplication.h"

#include <QApplication>

#include "host/appdelegate.h"
#include "host/fontconfigwarmup.h"
#include "host/hoststyle.h"
#include "host/mainwindow.h"
#include "host/plugins/package_info/packageinfoplugin.h"

HostApplication::HostApplication() = default;

HostApplication::~HostApplication()
{
    // The window (and with it the plug-ins) before the delegate.
    m_window.reset();
    m_delegate.reset();
}

void HostApplication::launch()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(PackageInfoPlugin::kAppName));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZEMBIRA_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(PackageInfoPlugin::kPackageName));

    // Before the first widget, so the menu bar is made with it.
    QApplication::setStyle(new HostStyle);
    m_delegate = std::make_unique<AppDelegate>();
    m_window = std::make_unique<MainWindow>();
    QGuiApplication::setQuitOnLastWindowClosed(m_delegate->applicationShouldTerminateAfterLastWindowClosed());

    m_delegate->setMainMenu(m_window->menuBar());
    m_delegate->applicationWillFinishLaunching();
    // The window's first text needs the font configuration the warm-up is loading.
    FontconfigWarmUp::finish();
    // The window is not shown here: the application library sizes and centres it first and then
    // shows it through window control, so that it never shows in one place and jumps to another.
    m_delegate->applicationDidFinishLaunching();
}
