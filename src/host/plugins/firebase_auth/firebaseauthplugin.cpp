/*
 * Answers Firebase Authentication from a user record kept in the installation's SecretStore.
 * provisionedUser reads that record afresh on every call, so a change to the store shows on the
 * next call. currentUser and getIdToken only read the record, signOut removes it, and any other
 * method is logged and answered "not implemented".
 */
#include "host/plugins/firebase_auth/firebaseauthplugin.h"

#include <QJsonObject>

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/pluginregistry.h"
#include "host/plugins/secure_storage/secretstore.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The provisioned user, or an empty object when there is none (a user needs its uid).
QJsonObject provisionedUser()
{
    const QJsonObject user =
        SecretStore::installation().value(QString::fromLatin1(SecretStore::kFirebaseUser)).toObject();
    // A stored record without a non-empty uid counts as no user: currentUser answers null and
    // getIdToken fails for it.
    return user.value(u"uid"_s).toString().isEmpty() ? QJsonObject() : user;
}
} // namespace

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
        const QJsonObject user = provisionedUser();
        if (user.isEmpty()) {
            result->success();
            return;
        }
        QVariantMap m;
        // Each of the four fields is copied as text, with missing ones becoming empty strings; the
        // stored idToken is left out of the map.
        for (const char *key : {"uid", "email", "displayName", "photoUrl"})
            m.insert(QString::fromLatin1(key), user.value(QLatin1String(key)).toString());
        result->success(m);
    } else if (call.method == u"getIdToken") {
        const QJsonObject user = provisionedUser();
        if (user.isEmpty())
            result->error(u"no-current-user"_s, u"No user is signed in."_s);
        else
            result->success(user.value(u"idToken"_s).toString());
    } else if (call.method == u"signOut") {
        // Success follows the boolean that remove returns; false answers write-failed.
        if (SecretStore::installation().remove(QString::fromLatin1(SecretStore::kFirebaseUser)))
            result->success();
        else
            result->error(u"write-failed"_s, u"The signed-in user could not be forgotten."_s);
    } else {
        AppLog::d(LogTag::plugins, channelName() + u" asked for "_s + call.method + u", which this build lacks"_s);
        result->notImplemented();
    }
}
