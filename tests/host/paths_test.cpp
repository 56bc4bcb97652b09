#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/platform/pathprovider.h"
#include "host/hostpaths.h"
#include "hostworld.h"

namespace {
// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(PathProviderPlugin, TheDataDirMovesEverythingUnderIt)
{
    HostWorld world;
    auto paths = world.container.read(pathProviderProvider);
    const QString root = world.env.dataDir();
    EXPECT_EQ(await(paths->applicationDocumentsDirectory()), root + "/documents");
    EXPECT_EQ(await(paths->downloadsDirectory()), root + "/downloads");
    const QString tmp = await(paths->temporaryDirectory());
    EXPECT_EQ(tmp, root + "/tmp");
    for (const QString &d : QStringList{root + "/documents", root + "/downloads", tmp})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // Only this user may look into the temporary folder.
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(HostPaths::preferencesFile(), root + "/preferences.json");
    EXPECT_EQ(HostPaths::firebaseOptionsFile(), root + "/firebase_options.json");
}

TEST(PathProviderPlugin, WithoutTheDataDirTheXdgFoldersAreUsed)
{
    QTemporaryDir home;
    ScopedEnv dataDir("ZEMBIRA_DATA_DIR", QByteArray());
    ScopedEnv data("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    EXPECT_EQ(HostPaths::documentsDirectory(), home.path() + "/data/zembira");
    EXPECT_EQ(HostPaths::temporaryDirectory(), home.path() + "/cache/zembira/tmp");
    EXPECT_EQ(HostPaths::preferencesFile(), home.path() + "/config/zembira/preferences.json");
    EXPECT_FALSE(HostPaths::downloadsDirectory().isEmpty());
}

TEST(PathProviderPlugin, ATemporaryFolderThatIsALinkIsRefused)
{
    TestEnv env;
    QTemporaryDir elsewhere;
    QDir(env.dataDir() + "/tmp").removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), env.dataDir() + "/tmp"));
    LogCapture log;
    EXPECT_EQ(HostPaths::temporaryDirectory(), QString());
    EXPECT_TRUE(log.text().contains("temporary folder is not the user's own"));
}
