#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Bluetooth LE central (receipt printers).
// Not provided by this build yet: calls are logged and answered "not implemented".
class BleCentralPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit BleCentralPlugin(BinaryMessenger *messenger);
};
