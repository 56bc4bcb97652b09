#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "host/plugins/hostplugin.h"
#include "host/plugins/preferences/preferencefilewriter.h"
#include "host/plugins/preferences/preferencestore.h"

class PluginRegistrar;

// The key-value preference store of the application, kept in preferences.json in the
// configuration folder (HostPaths). Methods: getAll → map; getUnreadableKeys → the keys whose
// entries could not be read (list of text); setBool, setInt, setDouble, setString,
// setStringList {key, value} → true; remove {key} → true; clear → true. A value of the wrong type
// answers "invalid-argument"; a failed write answers "write_failed" and changes nothing.
// A change is in the values at once, so a read sent after it sees it; the file is rewritten on a
// thread of its own (PreferenceFileWriter), so the UI thread never waits for the disk. Changes
// that arrive together (before the event loop turns) go to the file in one rewrite, later ones
// join the next; each is answered once a rewrite holding it is done. When a rewrite fails, the
// changes it held are answered with the failure and taken back out of the values. Changes answered
// as coming are written before the plug-in goes.
class PreferencesPlugin : public HostPlugin
{
public:
    static void registerWithRegistrar(PluginRegistrar &registrar);
    PreferencesPlugin(BinaryMessenger *messenger, const QString &path);
    ~PreferencesPlugin() override;

    const PreferenceStore &store() const { return *m_store; }

protected:
    void handle(const MethodCall &call, const std::shared_ptr<MethodResult> &result) override;

private:
    // Changes that arrived together, with their callers; `number` is the rewrite that holds them.
    struct Batch
    {
        quint64 number = 0;
        std::vector<PreferenceStore::Change> changes;
        std::vector<std::shared_ptr<MethodResult>> results;
    };
    void enqueue(PreferenceStore::Change change, const std::shared_ptr<MethodResult> &result);
    // Hands the changes that arrived together to the writer as one rewrite.
    void flush();
    void onWritten(quint64 number, const QString &failure);

    std::unique_ptr<PreferenceStore> m_store;
    // What the file holds as far as the last finished rewrite tells.
    PreferenceStore::State m_written;
    Batch m_open;
    bool m_openRewrites = false;
    // Handed to the writer, oldest first, not yet answered.
    std::deque<Batch> m_sent;
    quint64 m_lastNumber = 0;
    std::unique_ptr<PreferenceFileWriter> m_writer;
};
