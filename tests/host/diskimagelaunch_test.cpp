/*
 * Drives DiskImageLaunch, the check that runs when the app starts from a mounted disk image and
 * offers to copy it into Applications. It runs inside a temporary directory tree. ScriptedAlerts
 * answers the move and replace questions and records each one asked. FailingFiles makes either the
 * copy or the set-aside rename fail with a system error code. RecordingLauncher notes the relaunch
 * path and the quit request instead of starting a process. Each case builds a fresh World, so
 * nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/diskimagelaunch.h"

namespace {

// Scripted answers, recording which questions were asked.
struct ScriptedAlerts : DiskImageLaunch::Alerts
{
    // Both answers default to yes; the state table overrides them per case.
    bool move = true;
    bool replace = true;
    // Questions in the order asked, with "error" for a shown error, so a test compares the whole
    // dialogue at once.
    QStringList asked;
    QString errorText;
    bool askMove() override
    {
        asked << "move";
        return move;
    }
    bool askReplace() override
    {
        asked << "replace";
        return replace;
    }
    void showError(const QString &text) override
    {
        asked << "error";
        errorText = text;
    }
};

struct RecordingLauncher : DiskImageLaunch::Launcher
{
    QString started;
    bool quitAsked = false;
    void start(const QString &path) override { started = path; }
    void quit() override { quitAsked = true; }
};

// The real file system, with one operation made to fail the way the system would.
struct FailingFiles : DiskImageLaunch::RealFileOperations
{
    // With Fail::Nothing every operation goes through to the real file system.
    enum class Fail { Nothing, Copy, SetAside } fail = Fail::Nothing;
    std::error_code copyRecursively(const QString &from, const QString &to) override
    {
        if (fail == Fail::Copy) {
            // Part of the copy lands before the refusal.
            QDir().mkpath(to);
            return std::make_error_code(std::errc::no_space_on_device);
        }
        return RealFileOperations::copyRecursively(from, to);
    }
    std::error_code rename(const QString &from, const QString &to) override
    {
        // Only renaming the installed bundle fails; every other rename goes through.
        if (fail == Fail::SetAside && QFileInfo(from).fileName() == "Zembira.app")
            return std::make_error_code(std::errc::permission_denied);
        return RealFileOperations::rename(from, to);
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // An ASSERT in a void helper returns only from the helper; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readOrMissing(const QString &path)
{
    QFile f(path);
    // A sentinel text stands for an absent file, so contents and absence compare the same way.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct World
{
    QTemporaryDir root;
    QString volumes = root.filePath("Volumes");
    QString apps = root.filePath("Applications");
    // The bundle under the disk image root; its executable holds "new build", while a case's
    // installed copy holds "old build".
    QString app = root.filePath("Volumes/Zembira/Zembira.app");
    ScriptedAlerts alerts;
    FailingFiles files;
    RecordingLauncher launcher;
    int menus = 0;

    World()
    {
        writeFile(app + "/zembira", "new build");
        QDir().mkpath(apps);
    }
    bool run(const QString &appPath)
    {
        // Each run builds a new DiskImageLaunch; the menu callback only counts installs.
        DiskImageLaunch launch({appPath, volumes, apps}, alerts, files, launcher, [this] { ++menus; });
        return launch.checkAndHandleDmgLaunch();
    }
    QString installed() const { return apps + "/Zembira.app/zembira"; }
    QStringList appsEntries() const
    {
        return QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(DiskImageLaunch, OnlyAnApplicationUnderTheDiskImageRootIsAsked)
{
    World w;
    // An app in Applications, and one under VolumesX whose name merely begins with Volumes, are
    // both outside the root, so nothing is asked.
    EXPECT_FALSE(w.run(w.apps + "/Zembira.app"));
    EXPECT_FALSE(w.run(w.root.filePath("VolumesX/Zembira.app")));
    EXPECT_TRUE(w.alerts.asked.isEmpty());

    // An empty disk image root disables the check even for the disk image app.
    DiskImageLaunch noRoot({w.app, QString(), w.apps}, w.alerts, w.files, w.launcher, [] {});
    EXPECT_FALSE(noRoot.checkAndHandleDmgLaunch());
    EXPECT_TRUE(w.alerts.asked.isEmpty());
}

TEST(DiskImageLaunch, StateTable)
{
    enum class Old { None, Present };
    struct Case
    {
        const char *name;
        Old old;
        bool move, replace;
        FailingFiles::Fail fail;
        bool expectResult;
        QStringList expectAsked;
        bool expectStarted;
        int expectMenus;
        QByteArray expectInstalled;
    };
    // Each row gives the answers, the injected failure, then the expected result, questions,
    // relaunch, menu count and installed contents.
    const Case cases[] = {
        {"not now", Old::None, false, true, FailingFiles::Fail::Nothing, false, {"move"}, false, 0, "<missing>"},
        {"target free, copy succeeds",
         Old::None,
         true,
         true,
         FailingFiles::Fail::Nothing,
         true,
         {"move"},
         true,
         0,
         "new build"},
        {"target present, cancel",
         Old::Present,
         true,
         false,
         FailingFiles::Fail::Nothing,
         true,
         {"move", "replace"},
         false,
         1,
         "old build"},
        {"replace succeeds",
         Old::Present,
         true,
         true,
         FailingFiles::Fail::Nothing,
         true,
         {"move", "replace"},
         true,
         0,
         "new build"},
        {"removal fails",
         Old::Present,
         true,
         true,
         FailingFiles::Fail::SetAside,
         true,
         {"move", "replace", "error"},
         false,
         1,
         "old build"},
        {"copy fails over an old copy",
         Old::Present,
         true,
         true,
         FailingFiles::Fail::Copy,
         true,
         {"move", "replace", "error"},
         false,
         1,
         "old build"},
        {"copy fails, target free",
         Old::None,
         true,
         true,
         FailingFiles::Fail::Copy,
         true,
         {"move", "error"},
         false,
         1,
         "<missing>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // An old build is placed where the copy would land.
        if (c.old == Old::Present)
            writeFile(w.installed(), "old build");
        w.alerts.move = c.move;
        w.alerts.replace = c.replace;
        w.files.fail = c.fail;

        EXPECT_EQ(w.run(w.app), c.expectResult);
        EXPECT_EQ(w.alerts.asked, c.expectAsked);
        EXPECT_EQ(!w.launcher.started.isEmpty(), c.expectStarted);
        // The test expects quit exactly when a relaunch was started.
        EXPECT_EQ(w.launcher.quitAsked, c.expectStarted);
        if (c.expectStarted) {
            EXPECT_EQ(w.launcher.started, w.apps + "/Zembira.app");
        }
        // The launch path installs the menu when the flow answers false; the flow installs it
        // itself on every path that keeps running.
        EXPECT_EQ(w.menus + (c.expectResult ? 0 : 1), c.expectStarted ? 0 : 1);
        EXPECT_EQ(w.menus, c.expectMenus);
        EXPECT_EQ(readOrMissing(w.installed()), c.expectInstalled);
        // No staged or set-aside copy is left behind.
        EXPECT_EQ(w.appsEntries(), c.expectInstalled == "<missing>" ? QStringList() : QStringList{"Zembira.app"});
        // In every case the disk image copy stays intact.
        EXPECT_EQ(readOrMissing(w.app + "/zembira"), "new build");
    }
}

TEST(DiskImageLaunch, ErrorTextEndsWithTheSystemsDescription)
{
    World w;
    w.files.fail = FailingFiles::Fail::Copy;
    w.run(w.app);
    // The expected tail is the system's own message for the same error code, so the check does not
    // depend on its wording.
    const QString description = QString::fromStdString(std::make_error_code(std::errc::no_space_on_device).message());
    EXPECT_TRUE(w.alerts.errorText.startsWith(
        "Please drag Zembira.app from the disk image to your Applications folder manually.\n\nError: "));
    EXPECT_TRUE(w.alerts.errorText.endsWith(description)) << w.alerts.errorText.toStdString();
}
