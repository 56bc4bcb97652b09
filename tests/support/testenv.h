#pragma once

#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <exception>
#include <memory>
#include <optional>

#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "awaittask.h"
#include "fakeplugins.h"

// One test's world: a fresh data folder (ZEMBIRA_DATA_DIR points at it), an in-process messenger
// with fake plug-ins, and an app-wide provider container bound to that messenger.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();

    QString dataDir() const { return m_dir.path(); }
    BinaryMessenger &messenger() { return *m_messenger; }
    ProviderContainer &container() { return *m_container; }
    FakePlugins &plugins() { return *m_plugins; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataDir;
    std::unique_ptr<BinaryMessenger> m_messenger;
    std::unique_ptr<FakePlugins> m_plugins;
    std::unique_ptr<ProviderContainer> m_container;
};

// Spins the event loop until the condition holds or the bound passes; answers the condition.
bool pollUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound = std::chrono::seconds(10));
// Lets queued events run once.
void processEvents();
