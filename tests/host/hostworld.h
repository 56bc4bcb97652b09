#pragma once

#include <QStringList>
#include <QWidget>

#include "core/logging/applog.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "host/firebase/firebaseapp.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "testenv.h"

// The host's real plug-ins registered on a messenger of their own, a window for them to serve, a
// fresh data folder (ZEMBIRA_DATA_DIR) and a provider container for the library's facades.
class HostWorld
{
public:
    HostWorld() { registerPlugins(); }
    ~HostWorld() { FirebaseApp::resetForTests(); }

    template <class T> T *plugin(const QString &key) const { return dynamic_cast<T *>(registry->plugin(key)); }

    // Plug-ins as a new process would have them (same data folder), e.g. after a restart.
    void restart()
    {
        registry.reset();
        FirebaseApp::resetForTests();
        registerPlugins();
    }

    TestEnv env; // first: the data folder must be set before the plug-ins read it
    BinaryMessenger messenger;
    QWidget window;
    std::unique_ptr<PluginRegistry> registry;
    ProviderContainer container{&messenger};

private:
    void registerPlugins()
    {
        FirebaseApp::resetForTests();
        registry = std::make_unique<PluginRegistry>(&messenger, &window);
        RegisterGeneratedPlugins(registry.get());
    }
};

// Captures what AppLog prints while it lives; verbose shows debug and info too.
class LogCapture
{
public:
    explicit LogCapture(bool verbose = false)
    {
        AppLog::setVerbose(verbose);
        AppLog::setSink([this](const QString &line) { lines << line; });
    }
    ~LogCapture()
    {
        AppLog::setSink(nullptr);
        AppLog::setVerbose(false);
    }
    QString text() const { return lines.join(u'\n'); }
    QStringList lines;
};
