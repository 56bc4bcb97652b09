#include "host/plugins/google_sign_in/googlesigninplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

GoogleSignInPlugin::GoogleSignInPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::googleSignIn, messenger, Answer::NotImplemented)
{
}

void GoogleSignInPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new GoogleSignInPlugin(registrar.messenger()));
}
