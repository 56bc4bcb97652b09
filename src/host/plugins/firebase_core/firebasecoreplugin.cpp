/*
 * Exposes the default FirebaseApp on the Firebase core channel. initializeApp configures the app
 * when none exists and describes it; hasApps and appId only report on the app that exists, and
 * never configure one.
 */
#include "host/plugins/firebase_core/firebasecoreplugin.h"

#include "core/platform/channels.h"
#include "host/firebase/firebaseapp.h"
#include "host/pluginregistry.h"

using namespace Qt::Literals::StringLiterals;

void FirebaseCorePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new FirebaseCorePlugin(registrar.messenger()));
}

FirebaseCorePlugin::FirebaseCorePlugin(BinaryMessenger *messenger) : HostPlugin(Channels::firebaseCore, messenger)
{
}

void FirebaseCorePlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    if (call.method == u"initializeApp") {
        // configure runs only when no default app exists, so repeated initializeApp calls reuse
        // the first app; if configure leaves none, the second lookup answers not-configured.
        if (!FirebaseApp::defaultApp())
            FirebaseApp::configure();
        const FirebaseApp *app = FirebaseApp::defaultApp();
        if (!app) {
            result->error(u"not-configured"_s, u"This installation has no usable Firebase configuration."_s);
            return;
        }
        QVariantMap description = app->options().publicDescription();
        description.insert(u"name"_s, app->name());
        result->success(description);
    } else if (call.method == u"hasApps") {
        result->success(FirebaseApp::defaultApp() != nullptr);
    } else if (call.method == u"appId") {
        const FirebaseApp *app = FirebaseApp::defaultApp();
        // Without an app the answer is an empty string, not an error.
        result->success(app ? app->options().appId : QString());
    } else {
        result->notImplemented();
    }
}
