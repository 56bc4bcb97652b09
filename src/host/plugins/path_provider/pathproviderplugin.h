#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// The documents, temporary and downloads directories (getApplicationDocumentsDirectory,
// getTemporaryDirectory, getDownloadsDirectory → path), from HostPaths.
class PathProviderPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit PathProviderPlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
