#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Firebase Storage: this build uploads nothing to it.
// Not provided by this build yet: calls are logged and answered with the error "unavailable".
class FirebaseStoragePlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseStoragePlugin(BinaryMessenger *messenger);
};
