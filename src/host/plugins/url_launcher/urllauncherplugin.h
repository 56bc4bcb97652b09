#pragma once

#include <QUrl>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Opens addresses with the user's default handler (launch/canLaunch {url} → bool). Only web
// (http, https, with a host), mail and telephone addresses and existing local folders (file URLs,
// shown in the file manager) are opened: the address may come from a setting or a server, and must
// not start a program or open a local file.
class UrlLauncherPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit UrlLauncherPlugin(BinaryMessenger *messenger);

    static bool isAllowed(const QUrl &url);
    // A file URL naming an existing local folder (not an application bundle).
    static bool isExistingFolder(const QUrl &url);
    // Hands an allowed address to the user's default handler; false when refused or not handed on.
    static bool open(const QUrl &url);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
