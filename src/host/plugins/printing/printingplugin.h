#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Printing (system print dialog, PDF rasterising, share).
// Not provided by this build yet: calls are logged and answered "not implemented".
class PrintingPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit PrintingPlugin(BinaryMessenger *messenger);
};
