#include "host/plugins/ble_central/blecentralplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

BleCentralPlugin::BleCentralPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::bleCentral, messenger, Answer::NotImplemented)
{
}

void BleCentralPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new BleCentralPlugin(registrar.messenger()));
}
