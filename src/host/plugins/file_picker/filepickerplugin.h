#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// File picker (open dialogs limited to extensions, save dialogs).
// Not provided by this build yet: calls are logged and answered "not implemented".
class FilePickerPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FilePickerPlugin(BinaryMessenger *messenger);
};
