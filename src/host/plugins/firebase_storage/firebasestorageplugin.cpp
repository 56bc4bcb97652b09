/*
 * Registers a plug-in on the Firebase Storage channel, built with Answer::Unavailable, which its
 * UnavailablePlugin base uses to answer calls.
 */
#include "host/plugins/firebase_storage/firebasestorageplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

FirebaseStoragePlugin::FirebaseStoragePlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::firebaseStorage, messenger, Answer::Unavailable)
{
}

void FirebaseStoragePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FirebaseStoragePlugin(registrar.messenger()));
}
