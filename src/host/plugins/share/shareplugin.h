#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Share sheet.
// Not provided by this build yet: calls are logged and answered "not implemented".
class SharePlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit SharePlugin(BinaryMessenger *messenger);
};
