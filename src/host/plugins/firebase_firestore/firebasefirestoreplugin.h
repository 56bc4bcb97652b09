#pragma once

#include "host/plugins/unavailableplugin.h"

class PluginRegistrar;

// Firebase Firestore (cloud document database): this build keeps every record on the machine.
// Not provided by this build yet: calls are logged and answered with the error "unavailable".
class FirebaseFirestorePlugin : public UnavailablePlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseFirestorePlugin(BinaryMessenger *messenger);
};
