/*
 * Checks where HostPaths and the path-provider plug-in put the application's folders and files:
 * under ZEMBIRA_DATA_DIR when it is set, under the XDG folders otherwise, and with owner-only
 * modes. ScopedEnv sets or unsets one variable for a scope and restores it afterwards. modeOf
 * reads a path's permission bits straight from stat, so the checks see the exact octal mode. Each
 * test sets the environment just before asking, so the results depend on HostPaths reading it at
 * the time of the call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "core/platform/pathprovider.h"
#include "host/hostpaths.h"
#include "host/plugins/preferences/preferencestore.h"
#include "hostworld.h"

namespace {
// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    // m_had is taken before anything changes, so the destructor knows whether to restore the old
    // value or remove the variable.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        // A null QByteArray means "unset"; an empty but non-null one sets the variable to the
        // empty string.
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
    // The TestEnv inside the world points the data folder at a fresh directory; every path below
    // is expected directly under it.
    const QString root = world.env.dataDir();
    EXPECT_EQ(await(paths->applicationDocumentsDirectory()), root + "/documents");
    EXPECT_EQ(await(paths->downloadsDirectory()), root + "/downloads");
    const QString tmp = await(paths->temporaryDirectory());
    EXPECT_EQ(tmp, root + "/tmp");
    // Asking for a folder must also create it.
    for (const QString &d : QStringList{root + "/documents", root + "/downloads", tmp})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // Only this user may look into the temporary folder.
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // The preference and Firebase option files sit at the top of the data folder, not under
    // documents.
    EXPECT_EQ(HostPaths::preferencesFile(), root + "/preferences.json");
    EXPECT_EQ(HostPaths::firebaseOptionsFile(), root + "/firebase_options.json");
}

TEST(PathProviderPlugin, WithoutTheDataDirTheXdgFoldersAreUsed)
{
    QTemporaryDir home;
    // The null value removes ZEMBIRA_DATA_DIR, so the XDG fallback is taken.
    ScopedEnv dataDir("ZEMBIRA_DATA_DIR", QByteArray());
    ScopedEnv data("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // Documents go under the data home and the temporary folder under the cache home, each in the
    // application's own subfolder.
    EXPECT_EQ(HostPaths::documentsDirectory(), home.path() + "/data/zembira");
    EXPECT_EQ(HostPaths::temporaryDirectory(), home.path() + "/cache/zembira/tmp");
    EXPECT_EQ(HostPaths::preferencesFile(), home.path() + "/config/zembira/preferences.json");
    // Only a non-empty answer is required of downloads here.
    EXPECT_FALSE(HostPaths::downloadsDirectory().isEmpty());
}

TEST(PathProviderPlugin, ATemporaryFolderThatIsALinkIsRefused)
{
    TestEnv env;
    QTemporaryDir elsewhere;
    // The real tmp folder is replaced by a symbolic link to another temporary folder. A temporary
    // folder reached through a link must give an empty path and a log line.
    QDir(env.dataDir() + "/tmp").removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), env.dataDir() + "/tmp"));
    LogCapture log;
    EXPECT_EQ(HostPaths::temporaryDirectory(), QString());
    EXPECT_TRUE(log.text().contains("temporary folder is not the user's own"));
}

namespace {
// Returns the permission bits, including setuid, setgid and sticky (mask 07777). It returns 0 when
// stat fails, which the cases use for a folder that does not exist yet.
mode_t modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
} // namespace

TEST(PathProviderPlugin, TheShopsFoldersAndFilesArePrivate)
{
    QTemporaryDir home;
    QDir(home.path()).mkdir("existing");
    // Opened to 0755 first, so the test can see it tightened.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path() + "/existing").constData(), 0755), 0);
    struct Case
    {
        const char *what;
        QString root;
        mode_t before; // 0: the folder does not exist yet
        // The data folder's mode once the preference file has been written into it.
        mode_t after;
    };
    const std::vector<Case> cases{
        {"fresh data folder", home.path() + "/fresh", 0, 0700},
        {"existing open folder is tightened", home.path() + "/existing", 0755, 0700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv dataDir("ZEMBIRA_DATA_DIR", c.root.toUtf8());
        // Before anything is asked, the root is as the case describes: missing (0), or 0755.
        EXPECT_EQ(modeOf(c.root), c.before);
        const QString documents = HostPaths::documentsDirectory();
        ASSERT_FALSE(documents.isEmpty());
        // Folders that are made or found must end at 0700, owner only.
        EXPECT_EQ(modeOf(documents), 0700u);
        EXPECT_EQ(modeOf(HostPaths::temporaryDirectory()), 0700u);
        // The data folder itself holds the preference file.
        PreferenceStore store(HostPaths::preferencesFile());
        // An empty string from set means the write succeeded. Writing the file is what brings the
        // data folder itself to 0700.
        ASSERT_EQ(store.set("shop_name", PreferenceStore::Type::String, QStringLiteral("Tea Stall")), QString());
        EXPECT_EQ(modeOf(c.root), c.after);
        // The preference file is read and write for the owner only.
        EXPECT_EQ(modeOf(HostPaths::preferencesFile()), 0600u);
    }
    // A stricter mode than private is never loosened.
    const QString strict = home.path() + "/strict";
    QDir().mkpath(strict + "/documents");
    // 0500 is owner read and execute without write. It is stricter than 0700 and must be left as
    // it is, not raised.
    ASSERT_EQ(::chmod(QFile::encodeName(strict + "/documents").constData(), 0500), 0);
    ScopedEnv dataDir("ZEMBIRA_DATA_DIR", strict.toUtf8());
    EXPECT_EQ(HostPaths::documentsDirectory(), strict + "/documents");
    EXPECT_EQ(modeOf(strict + "/documents"), 0500u);
}
