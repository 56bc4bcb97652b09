#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Google Sign-In (Drive backup).
// Not provided by this build yet: calls are logged and answered "not implemented".
class GoogleSignInPlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit GoogleSignInPlugin(BinaryMessenger *messenger);
};
