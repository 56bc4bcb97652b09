#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Secure storage over the installation's secrets.json (SecretStore): read {key} → text or null (an
// object secret answers its compact JSON text), write {key, value: text}, delete {key},
// containsKey {key} → bool. A write that cannot be stored answers the error "write-failed".
class SecureStoragePlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit SecureStoragePlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
