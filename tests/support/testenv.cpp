#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "core/database/appdatabase.h"

namespace {

// The files under `folder` this process holds open.
QStringList openFilesIn(const QString &folder)
{
    QStringList open;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (const QString target = descriptor.symLinkTarget(); target.startsWith(folder + u'/'))
            open << target;
    return open;
}

} // namespace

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
    std::weak_ptr<AppDatabase> db;
    if (m_container->exists(appDatabaseProvider))
        db = m_container->read(appDatabaseProvider);
    m_container.reset();
    processEvents();
    // Work still under way at the end (a page's figures, the start-up's seeding and its check of
    // the file) keeps the shop's database open, its worker writing on into the folder as it is
    // removed. The database is closed after the jobs queued before, the check ends, and an
    // application the test started on a container of its own lets go of the file as its last
    // answers come in.
    if (const std::shared_ptr<AppDatabase> open = db.lock())
        await(open->close());
    QThreadPool::globalInstance()->waitForDone();
    const bool letGo = pollUntil([this] { return openFilesIn(m_dir.path()).isEmpty(); });
    EXPECT_TRUE(letGo) << "left open: " << openFilesIn(m_dir.path()).join(QStringLiteral(", ")).toStdString();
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
