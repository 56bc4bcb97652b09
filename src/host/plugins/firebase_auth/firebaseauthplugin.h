#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Firebase Authentication without a sign-in service: there is never a signed-in user, so
// currentUser answers null and getIdToken the error "no-current-user"; signOut succeeds.
class FirebaseAuthPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseAuthPlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
