#include "host/plugins/firebase_auth/firebaseauthplugin.h"

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void FirebaseAuthPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FirebaseAuthPlugin(registrar.messenger()));
}

FirebaseAuthPlugin::FirebaseAuthPlugin(BinaryMessenger *messenger) : HostPlugin(Channels::firebaseAuth, messenger)
{
}

void FirebaseAuthPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method == u"currentUser") {
        result->success();
    } else if (call.method == u"getIdToken") {
        result->error(u"no-current-user"_s, u"No user is signed in."_s);
    } else if (call.method == u"signOut") {
        result->success();
    } else {
        AppLog::d(u"[Plugins] "_s + channelName() + u" asked for "_s + call.method + u", which this build lacks"_s);
        result->notImplemented();
    }
}
