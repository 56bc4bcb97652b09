#pragma once

#include <QPointer>
#include <QWidget>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Window control of the main window: the operations and arguments of WindowControl's channel.
// Sizes are logical pixels. The task-bar flag can only be cleared here: hiding a window from the
// task bar has no portable form, so asking for it answers "unsupported".
class WindowManagerPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    // Controls the window that holds the view.
    WindowManagerPlugin(BinaryMessenger *messenger, QWidget *view);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    void setFlags(Qt::WindowFlags flags);
    void setState(Qt::WindowState state, bool on);
    void center();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
};
