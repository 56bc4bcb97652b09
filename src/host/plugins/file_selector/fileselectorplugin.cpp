/*
 * Registers a plug-in on the file-selector channel, built with Answer::NotImplemented, which its
 * UnavailablePlugin base uses to answer calls.
 */
#include "host/plugins/file_selector/fileselectorplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

FileSelectorPlugin::FileSelectorPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::fileSelector, messenger, Answer::NotImplemented)
{
}

void FileSelectorPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FileSelectorPlugin(registrar.messenger()));
}
