#include "host/plugins/preferences/preferencesplugin.h"

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/hostpaths.h"
#include "host/pluginregistry.h"
#include "host/plugins/preferences/preferencestore.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::optional<PreferenceStore::Type> typeOfSetter(const QString &method)
{
    if (method == u"setBool")
        return PreferenceStore::Type::Bool;
    if (method == u"setInt")
        return PreferenceStore::Type::Int;
    if (method == u"setDouble")
        return PreferenceStore::Type::Double;
    if (method == u"setString")
        return PreferenceStore::Type::String;
    if (method == u"setStringList")
        return PreferenceStore::Type::StringList;
    return std::nullopt;
}
} // namespace

void PreferencesPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registrar.addPlugin(new PreferencesPlugin(registrar.messenger(), HostPaths::preferencesFile()));
}

PreferencesPlugin::PreferencesPlugin(BinaryMessenger *messenger, const QString &path)
    : HostPlugin(Channels::preferences, messenger), m_store(std::make_unique<PreferenceStore>(path))
{
}

PreferencesPlugin::~PreferencesPlugin() = default;

void PreferencesPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    auto answer = [&](const QString &failure) {
        if (failure.isEmpty()) {
            result->success(true);
            return;
        }
        AppLog::w(u"PreferencesPlugin: "_s + call.method + u" failed"_s, failure);
        result->error(u"write_failed"_s, failure);
    };

    if (call.method == u"getAll") {
        result->success(m_store->values());
    } else if (call.method == u"getUnreadableKeys") {
        QVariantList keys;
        for (const QString &key : m_store->unreadableKeys())
            keys << key;
        result->success(keys);
    } else if (const auto type = typeOfSetter(call.method)) {
        const QString key = PluginArgs::string(call, u"key"_s);
        if (key.isEmpty())
            throw ArgumentError("empty preference key");
        const QVariant value = call.args().value(u"value"_s);
        if (!PreferenceStore::normalized(*type, value))
            throw ArgumentError("value of the wrong type for " + call.method.toStdString());
        answer(m_store->set(key, *type, value));
    } else if (call.method == u"remove") {
        answer(m_store->remove(PluginArgs::string(call, u"key"_s)));
    } else if (call.method == u"clear") {
        answer(m_store->clear());
    } else {
        result->notImplemented();
    }
}
