#include "host/plugins/secure_storage/securestorageplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

SecureStoragePlugin::SecureStoragePlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::secureStorage, messenger, Answer::NotImplemented)
{
}

void SecureStoragePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new SecureStoragePlugin(registrar.messenger()));
}
