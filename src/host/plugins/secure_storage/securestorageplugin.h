#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Secure storage: nothing in the application asks for it.
// Not provided by this build yet: calls are logged and answered "not implemented".
class SecureStoragePlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit SecureStoragePlugin(BinaryMessenger *messenger);
};
