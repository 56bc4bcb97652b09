#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;
class QScreen;

// Screen information: the displays and the mouse pointer's position, as ScreenRetriever reads them.
class ScreenRetrieverPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit ScreenRetrieverPlugin(BinaryMessenger *messenger);

    static QVariantMap describe(const QScreen *screen);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
