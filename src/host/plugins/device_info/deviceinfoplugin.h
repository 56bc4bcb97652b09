#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Device information: nothing in the application asks for it.
// Not provided by this build yet: calls are logged and answered "not implemented".
class DeviceInfoPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit DeviceInfoPlugin(BinaryMessenger *messenger);
};
