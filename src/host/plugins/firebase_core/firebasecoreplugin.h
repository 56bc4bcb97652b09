#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Firebase core: initializeApp configures the default app from the configuration file when it is
// not configured yet and answers its public options ({name, appId, projectId, ...}, never the API
// key), or the error "not-configured"; hasApps → bool; appId → string.
class FirebaseCorePlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseCorePlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
