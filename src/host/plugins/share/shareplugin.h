#pragma once

#include <QPointer>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Share: shareFiles {paths: [string], text: string} shows the share dialog over the main window
// and answers, once it closes, "saved", "openedFolder" or "dismissed". Every path must name an
// existing file; otherwise nothing is shown and the call answers "invalid-argument". A copy that
// fails after its dialog closed is told to the application: "copyFailed" {target: string} on the
// share's events channel.
class SharePlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    SharePlugin(BinaryMessenger *messenger, QWidget *window);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    QPointer<QWidget> m_window;
    MethodChannel m_events;
};
