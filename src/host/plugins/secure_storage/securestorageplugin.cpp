/*
 * Answers the secure-storage channel's calls against the installation's SecretStore. Each call
 * takes the store anew, reads or changes the one key named by its "key" argument, and answers
 * through the MethodResult. Write and delete answer the error "write-failed" when the store
 * reports failure.
 */
#include "host/plugins/secure_storage/securestorageplugin.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/platform/channels.h"
#include "host/pluginregistry.h"
#include "host/plugins/secure_storage/secretstore.h"

using namespace Qt::Literals::StringLiterals;

SecureStoragePlugin::SecureStoragePlugin(BinaryMessenger *messenger) : HostPlugin(Channels::secureStorage, messenger)
{
}

void SecureStoragePlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new SecureStoragePlugin(registrar.messenger()));
}

void SecureStoragePlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    SecretStore store = SecretStore::installation();
    if (call.method == u"read") {
        const QJsonValue v = store.value(PluginArgs::string(call, u"key"_s));
        // Text is answered as it is and an object as its compact JSON text; any other value
        // answers null.
        if (v.isString())
            result->success(v.toString());
        else if (v.isObject())
            result->success(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)));
        else
            result->success();
    } else if (call.method == u"containsKey") {
        // Checks the whole store for the key rather than reading its value, so a key whose read
        // would answer null still counts as present.
        result->success(store.all().contains(PluginArgs::string(call, u"key"_s)));
    } else if (call.method == u"write") {
        const QString key = PluginArgs::string(call, u"key"_s);
        const QString value = PluginArgs::string(call, u"value"_s);
        if (store.set(key, value))
            result->success();
        else
            result->error(u"write-failed"_s, u"The secret could not be stored."_s);
    } else if (call.method == u"delete") {
        if (store.remove(PluginArgs::string(call, u"key"_s)))
            result->success();
        else
            result->error(u"write-failed"_s, u"The secret could not be removed."_s);
    } else {
        result->notImplemented();
    }
}
