#pragma once

#include <memory>

class AppDelegate;
class MainWindow;

// The launch sequence of the host, run inside an existing QApplication: the delegate and the main
// window are created (the window's view will start the application library and the plug-ins are
// registered), the delegate hears that launching is about to finish and then that it finished. The
// window stays hidden until the library, having sized and placed it, shows it through window control.
class HostApplication
{
public:
    HostApplication();
    ~HostApplication();

    void launch();

    AppDelegate &delegate() { return *m_delegate; }
    MainWindow &mainWindow() { return *m_window; }

private:
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MainWindow> m_window;
};
