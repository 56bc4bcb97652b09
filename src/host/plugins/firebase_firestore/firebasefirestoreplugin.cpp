/*
 * Registers a plug-in on the Firestore channel, built with Answer::Unavailable, which its
 * UnavailablePlugin base uses to answer calls.
 */
#include "host/plugins/firebase_firestore/firebasefirestoreplugin.h"

#include "core/platform/channels.h"
#include "host/pluginregistry.h"

FirebaseFirestorePlugin::FirebaseFirestorePlugin(BinaryMessenger *messenger)
    : UnavailablePlugin(Channels::firebaseFirestore, messenger, Answer::Unavailable)
{
}

void FirebaseFirestorePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FirebaseFirestorePlugin(registrar.messenger()));
}
