#include "host/plugins/file_picker/filepickerplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

FilePickerPlugin::FilePickerPlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::filePicker, messenger, Answer::NotImplemented)
{
}

void FilePickerPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FilePickerPlugin(registrar.messenger()));
}
