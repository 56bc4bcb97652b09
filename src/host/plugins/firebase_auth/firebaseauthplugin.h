#pragma once

#include "host/plugins/hostplugin.h"

class PluginRegistrar;

// Firebase Authentication from the identity provisioned in the installation's secrets
// ("firebase_user": uid, email, displayName, photoUrl, idToken). currentUser answers the user map
// (without its token) or null when none is provisioned; getIdToken answers the token (empty when
// the user has none) or the error "no-current-user"; signOut forgets the provisioned user.
class FirebaseAuthPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    explicit FirebaseAuthPlugin(BinaryMessenger *messenger);

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;
};
