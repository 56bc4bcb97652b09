#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Window control of the main window: the operations and arguments of WindowControl's channel.
// Sizes are logical pixels. The task-bar flag can only be cleared here: hiding a window from the
// task bar has no portable form, so asking for it answers "unsupported". While the library prevents
// closing, a close of the window (its close button, the Quit command) is held and handed to the
// library as a close request; its destroy closes the window, and so does a request it does not answer.
class WindowManagerPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    // Controls the window that holds the view.
    WindowManagerPlugin(BinaryMessenger *messenger, QWidget *view);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFlags(Qt::WindowFlags flags);
    void setState(Qt::WindowState state, bool on);
    void center();
    void closeForGood();
    QCoro::Task<> requestClose();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_guarded;
    MethodChannel m_events;
    bool m_preventClose = false;
    bool m_closing = false;
};
