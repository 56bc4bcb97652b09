#pragma once

#include <memory>

#include "host/plugins/hostplugin.h"

class PluginRegistrar;
class PreferenceStore;

// The key-value preference store of the application, kept in preferences.json in the
// configuration folder (HostPaths). Methods: getAll → map; getUnreadableKeys → the keys whose
// entries could not be read (list of text); setBool, setInt, setDouble, setString,
// setStringList {key, value} → true; remove {key} → true; clear → true. A value of the wrong type
// answers "invalid-argument"; a failed write answers "write_failed" and changes nothing.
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
    std::unique_ptr<PreferenceStore> m_store;
};
