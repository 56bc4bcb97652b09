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

PreferencesPlugin::~PreferencesPlugin()
{
    // Changes already answered as coming are not dropped with the plug-in.
    flush();
}

void PreferencesPlugin::enqueue(PreferenceStore::Change change, const std::shared_ptr<MethodResult> &result)
{
    m_pending.push_back(PendingChange{std::move(change), result});
    // Queued behind the messages already waiting, so those join this rewrite.
    if (m_pending.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
}

void PreferencesPlugin::flush()
{
    if (m_pending.empty())
        return;
    std::vector<PendingChange> batch;
    batch.swap(m_pending);
    std::vector<PreferenceStore::Change> changes;
    changes.reserve(batch.size());
    for (const PendingChange &p : batch)
        changes.push_back(p.change);
    const QString failure = m_store->apply(changes);
    if (!failure.isEmpty())
        AppLog::w(LogTag::plugins,
                  u"PreferencesPlugin: "_s + QString::number(batch.size()) + u" change(s) not written"_s, failure);
    for (const PendingChange &p : batch) {
        if (failure.isEmpty())
            p.result->success(true);
        else
            p.result->error(u"write_failed"_s, failure);
    }
}

void PreferencesPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    using Change = PreferenceStore::Change;
    if (call.method == u"getAll") {
        flush();
        result->success(m_store->values());
    } else if (call.method == u"getUnreadableKeys") {
        flush();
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
        enqueue(Change{Change::Kind::set, key, *type, value}, result);
    } else if (call.method == u"remove") {
        enqueue(Change{Change::Kind::remove, PluginArgs::string(call, u"key"_s), PreferenceStore::Type::String, {}},
                result);
    } else if (call.method == u"clear") {
        enqueue(Change{Change::Kind::clear, QString(), PreferenceStore::Type::String, {}}, result);
    } else {
        result->notImplemented();
    }
}
