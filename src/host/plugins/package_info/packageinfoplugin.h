#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// The application's name, identifier, version and build number (getAll), as the build set them.
class PackageInfoPlugin : public HostPlugin
{
public:
    static constexpr const char *kAppName = "Zembira";
    static constexpr const char *kPackageName = "com.quimbarel.zembira";

    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit PackageInfoPlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
