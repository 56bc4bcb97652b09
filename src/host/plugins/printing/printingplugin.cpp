#include "host/plugins/printing/printingplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

PrintingPlugin::PrintingPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::printing, messenger, Answer::NotImplemented)
{
}

void PrintingPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new PrintingPlugin(registrar.messenger()));
}
