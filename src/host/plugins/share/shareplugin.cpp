#include "host/plugins/share/shareplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

SharePlugin::SharePlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::share, messenger, Answer::NotImplemented)
{
}

void SharePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new SharePlugin(registrar.messenger()));
}
