#pragma once

#include <memory>
#include <vector>

#include "host/plugins/hostplugin.h"
#include "host/plugins/preferences/preferencestore.h"

class PluginRegistrar;

// The key-value preference store of the application, kept in preferences.json in the
// configuration folder (HostPaths). Methods: getAll → map; getUnreadableKeys → the keys whose
// entries could not be read (list of text); setBool, setInt, setDouble, setString,
// setStringList {key, value} → true; remove {key} → true; clear → true. A value of the wrong type
// answers "invalid-argument"; a failed write answers "write_failed" and changes nothing.
// Changes that arrive together (before the event loop turns) are written in one rewrite of the file
// and answered each on its own once it is done; when that rewrite fails, each of them is answered
// with the failure. A read first writes the changes that came before it.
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
    struct PendingChange
    {
        PreferenceStore::Change change;
        std::shared_ptr<MethodResult> result;
    };
    void enqueue(PreferenceStore::Change change, const std::shared_ptr<MethodResult> &result);
    // Writes the waiting changes in one rewrite and answers their callers.
    void flush();

    std::unique_ptr<PreferenceStore> m_store;
    std::vector<PendingChange> m_pending;
};
