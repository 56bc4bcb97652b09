#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

TestEnv::TestEnv()
{
    m_oldDataDir = qgetenv("ZEMBIRA_DATA_DIR");
    qputenv("ZEMBIRA_DATA_DIR", m_dir.path().toUtf8());
    m_messenger = std::make_unique<BinaryMessenger>();
    m_plugins = std::make_unique<FakePlugins>(m_messenger.get(), m_dir.path());
    m_container = std::make_unique<ProviderContainer>(m_messenger.get());
}

TestEnv::~TestEnv()
{
    m_container.reset();
    processEvents();
    m_plugins.reset();
    m_messenger.reset();
    if (m_oldDataDir.isEmpty())
        qunsetenv("ZEMBIRA_DATA_DIR");
    else
        qputenv("ZEMBIRA_DATA_DIR", m_oldDataDir);
}

bool pollUntil(const std::function<bool()> &condition, std::chrono::milliseconds bound)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
