/*
 * Keeps the preference values in a PreferenceStore, updated at once in memory, and hands
 * whole-state rewrites to a PreferenceFileWriter. A change goes through enqueue() into the open
 * batch. flush() runs on the next turn of the event loop and sends that batch as one numbered
 * rewrite into m_sent. onWritten() then answers every sent batch whose number the finished write
 * covers. m_written follows the file as successful writes report it, so a failed write can rebuild
 * the values from it.
 */
#include "host/plugins/preferences/preferencesplugin.h"

#include "core/logging/applog.h"
#include "core/platform/channels.h"
#include "host/hostpaths.h"
#include "host/pluginregistry.h"
#include "host/plugins/preferences/preferencestore.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Maps each setter name to the value type it stores; any other name gives nullopt, so handle()
// goes on to the remaining method names.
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
    : HostPlugin(Channels::preferences, messenger), m_store(std::make_unique<PreferenceStore>(path)),
      m_written(m_store->state()),
      m_writer(std::make_unique<PreferenceFileWriter>(
          path, this, [this](quint64 number, const QString &failure) { onWritten(number, failure); }))
{
}

PreferencesPlugin::~PreferencesPlugin()
{
    // Changes already answered as coming are not dropped with the plug-in. A failed rewrite hands
    // the changes after it in again, so this ends once every batch has its answer.
    flush();
    // finish() reports on this thread, calling onWritten() directly. A failure there can hand in a
    // new rewrite and renumber the sent batches, so the loop runs until no batch is left.
    while (!m_sent.empty())
        m_writer->finish();
    m_writer.reset();
}

void PreferencesPlugin::enqueue(PreferenceStore::Change change, const std::shared_ptr<MethodResult> &result)
{
    bool rewrite = false;
    // applyTo only ORs into `rewrite`, so it has to start false; a refused change leaves the
    // values as they were and never joins a batch.
    const QString refused = m_store->applyInMemory({change}, rewrite);
    if (!refused.isEmpty()) {
        result->error(u"write_failed"_s, refused);
        return;
    }
    m_openRewrites = m_openRewrites || rewrite;
    m_open.changes.push_back(std::move(change));
    m_open.results.push_back(result);
    // Queued behind the messages already waiting, so those join this rewrite.
    if (m_open.results.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
}

void PreferencesPlugin::flush()
{
    if (m_open.results.empty())
        return;
    Batch batch = std::exchange(m_open, Batch());
    const bool rewrite = std::exchange(m_openRewrites, false);
    // Nothing to write: answered with the rewrite before it, or at once when none is under way.
    if (!rewrite && m_sent.empty()) {
        for (const auto &result : batch.results)
            result->success(true);
        return;
    }
    if (rewrite) {
        // Numbers grow by one per rewrite, so one finished write covers every batch numbered up to
        // its own.
        m_lastNumber += 1;
        m_writer->write(m_lastNumber, m_store->state());
    }
    batch.number = m_lastNumber;
    m_sent.push_back(std::move(batch));
}

void PreferencesPlugin::onWritten(quint64 number, const QString &failure)
{
    std::vector<Batch> done;
    // m_sent holds batches in non-decreasing number order, so the batches this write covers sit at
    // its front.
    while (!m_sent.empty() && m_sent.front().number <= number) {
        done.push_back(std::move(m_sent.front()));
        m_sent.pop_front();
    }
    if (failure.isEmpty()) {
        for (const Batch &b : done) {
            bool rewrite = false;
            QString refused;
            // Replaying the changes onto m_written keeps it equal to what the file now holds,
            // without reading the file back.
            PreferenceStore::applyTo(m_written, b.changes, rewrite, refused);
            for (const auto &result : b.results)
                result->success(true);
        }
        return;
    }
    qsizetype count = 0;
    for (const Batch &b : done)
        count += qsizetype(b.results.size());
    AppLog::w(LogTag::plugins, u"PreferencesPlugin: "_s + QString::number(count) + u" change(s) not written"_s,
              failure);
    // The values go back to what the file holds, with the changes still coming on top.
    PreferenceStore::State values = m_written;
    bool rewrite = false;
    QString refused;
    for (const Batch &b : m_sent)
        PreferenceStore::applyTo(values, b.changes, rewrite, refused);
    PreferenceStore::applyTo(values, m_open.changes, rewrite, refused);
    m_store->setState(values);
    // The writer dropped what waited behind the failure; the later batches go in one rewrite.
    if (!m_sent.empty()) {
        m_lastNumber += 1;
        m_writer->write(m_lastNumber, m_store->state());
        for (Batch &b : m_sent)
            b.number = m_lastNumber;
    }
    for (const Batch &b : done)
        for (const auto &result : b.results)
            result->error(u"write_failed"_s, failure);
}

void PreferencesPlugin::handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result)
{
    using Change = PreferenceStore::Change;
    // Reads answer from the values, which already hold every change sent before them.
    if (call.method == u"getAll") {
        result->success(m_store->values());
    } else if (call.method == u"getUnreadableKeys") {
        QVariantList keys;
        for (const QString &key : m_store->unreadableKeys())
            keys << key;
        result->success(keys);
    } else if (const auto type = typeOfSetter(call.method)) {
        // The key must be non-empty text and the value must fit the setter's type. applyTo stores
        // the normalized form, so setDouble with 3 keeps 3.0.
        const QString key = PluginArgs::string(call, u"key"_s);
        if (key.isEmpty())
            throw ArgumentError("empty preference key");
        const QVariant value = call.args().value(u"value"_s);
        if (!PreferenceStore::normalized(*type, value))
            throw ArgumentError("value of the wrong type for " + call.method.toStdString());
        enqueue(Change{Change::Kind::set, key, *type, value}, result);
    } else if (call.method == u"remove") {
        // For remove and clear the type is never read; String only fills the field.
        enqueue(Change{Change::Kind::remove, PluginArgs::string(call, u"key"_s), PreferenceStore::Type::String, {}},
                result);
    } else if (call.method == u"clear") {
        enqueue(Change{Change::Kind::clear, QString(), PreferenceStore::Type::String, {}}, result);
    } else {
        result->notImplemented();
    }
}
