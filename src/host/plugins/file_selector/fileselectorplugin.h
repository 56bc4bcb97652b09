#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// File selector (open and save panels): nothing in the application asks for it.
// Not provided by this build yet: calls are logged and answered "not implemented".
class FileSelectorPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FileSelectorPlugin(BinaryMessenger *messenger);
};
