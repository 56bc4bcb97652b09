#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <mutex>
#include <optional>

#include "backupworld.h"
#include "core/logging/applog.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/domain/scratchpaths.h"
#include "features/backup/domain/stagingcleanup.h"
#include "readonlypath.h"

using namespace Qt::Literals::StringLiterals;
using ScratchPaths::Stage;

namespace {

// Every name under `root`, relative to it, one a line, leaving out the live database's own
// companions (SQLite's journal of a write the kill cut short is SQLite's to settle, not ours).
std::string listing(const QString &root)
{
    QStringList names;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(u"pos_zembira.sqlite-"_s))
            names << QDir(root).relativeFilePath(path);
    }
    names.sort();
    return names.join(u'\n').toStdString();
}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
    }
}

// Keeps the folders as a kill would leave them: at the `at`-th stage reached (counted from 0, on
// whichever thread reaches it) it copies them aside, and put() brings that copy back in their
// place. With `at` negative it only records the stages.
class Kill
{
public:
    Kill(QStringList folders, int at) : m_folders(std::move(folders)), m_at(at)
    {
        m_folders.removeDuplicates();
        ScratchPaths::setStageObserverForTests([this](Stage stage) { reached(stage); });
    }
    ~Kill() { ScratchPaths::setStageObserverForTests({}); }

    QList<Stage> stages() const { return m_stages; }
    bool happened() const { return m_happened; }

    void put() const
    {
        for (int i = 0; i < m_folders.size(); ++i) {
            QDir(m_folders[i]).removeRecursively();
            copyTree(m_kept.filePath(QString::number(i)), m_folders[i]);
        }
    }

private:
    void reached(Stage stage)
    {
        // Held while the copy is made: another thread reaching a stage waits as if killed too.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stages << stage;
        if (m_stages.size() - 1 != m_at)
            return;
        for (int i = 0; i < m_folders.size(); ++i)
            copyTree(m_folders[i], m_kept.filePath(QString::number(i)));
        m_happened = true;
    }

    QStringList m_folders;
    int m_at;
    QTemporaryDir m_kept;
    std::mutex m_mutex;
    QList<Stage> m_stages;
    bool m_happened = false;
};

struct Operation
{
    const char *name;
    std::function<void(BackupWorld &)> run; // to its end; a failure is the operation's own
    QSet<Stage> stages;                     // what it passes through
    bool downloadsIsTemporary = false;
};

// A fresh seeded shop, with finished backups lying in the downloads and the temporary folders.
struct InterruptedWorld : BackupWorld
{
    explicit InterruptedWorld(bool downloadsIsTemporary)
    {
        if (downloadsIsTemporary)
            plugins().downloadsDir = plugins().temporaryDir;
        seedShop();
        writeFile(plugins().downloadsDir + u"/zembira_backup_20250101_101010.zip"_s, "a finished backup");
        writeFile(plugins().temporaryDir + u"/zembira_backup_20250102_101010.zip"_s, "another finished backup");
        if (!downloadsIsTemporary)
            writeFile(plugins().downloadsDir + u"/zembira_backup_20250101_101010.zip.part"_s, "the user's own");
    }
    QStringList folders() { return {plugins().temporaryDir, documents(), plugins().downloadsDir}; }
};

} // namespace

// A backup or a restore killed at any of its stages leaves nothing of its own after the next start
// (the restore's recovery, then the clean-up), and the shop is either the old one or the restored
// one, whole. Finished backups and the downloads folder stay as they were.
TEST(Interrupted, NothingIsLeftAfterTheNextStartWhereverTheKillFell)
{
    const NewerShop newer;
    const QSet<Stage> backupStages = {Stage::backupStaged,       Stage::backupDatabaseCopied,
                                      Stage::archiveWriting,     Stage::backupPartsWritten,
                                      Stage::backupArchiveBuilt, Stage::backupArchiveSaving};
    const QSet<Stage> restoreStages = {Stage::restoreStaged, Stage::swapPrepared, Stage::swapStep, Stage::swapDone,
                                       Stage::swapAsideRemoved};
    const auto backup = [](BackupWorld &w) {
        LocalBackupArchive archive(backupArchiveDeps(w.container()));
        await(archive.createAndSaveToDownloads());
    };
    const QList<Operation> operations = {
        {"full backup", backup, backupStages},
        {"full backup into a downloads folder that is the temporary folder", backup, backupStages, true},
        {"archive restore",
         [&](BackupWorld &w) {
             LocalBackupArchive archive(backupArchiveDeps(w.container()));
             await(archive.restoreFromZipFile(newer.zip));
         },
         restoreStages},
        {"database file restore",
         [&](BackupWorld &w) {
             DatabaseRestore restore(databaseRestoreDeps(w.container()));
             await(restore.replaceDatabase(newer.database));
         },
         restoreStages},
    };
    for (const Operation &operation : operations) {
        SCOPED_TRACE(operation.name);
        int count = 0;
        {
            InterruptedWorld w(operation.downloadsIsTemporary);
            Kill recording(w.folders(), -1);
            operation.run(w);
            const QList<Stage> stages = recording.stages();
            EXPECT_EQ(QSet<Stage>(stages.begin(), stages.end()), operation.stages);
            count = int(stages.size());
        }
        for (int at = 0; at < count; ++at) {
            SCOPED_TRACE(at);
            InterruptedWorld w(operation.downloadsIsTemporary);
            const QString temporary = w.plugins().temporaryDir;
            const QString downloads = w.plugins().downloadsDir;
            const std::string before[] = {listing(temporary), listing(w.documents()), listing(downloads)};
            Kill kill(w.folders(), at);
            operation.run(w);
            ASSERT_TRUE(kill.happened());
            await(w.db()->close());
            w.container().invalidate(appDatabaseProvider);
            kill.put();

            // The next start.
            await(DatabaseReplacement::recoverInterruptedSwap(w.documents(), *w.container().read(preferencesProvider)));
            StagingCleanup::removeLeftovers(temporary, w.documents(), QDateTime::currentDateTime().addSecs(1));

            EXPECT_EQ(listing(temporary), before[0]);
            EXPECT_EQ(listing(w.documents()), before[1]);
            EXPECT_EQ(listing(downloads), before[2]);
            EXPECT_EQ(BackupWorld::readFile(downloads + u"/zembira_backup_20250101_101010.zip"_s), "a finished backup");
            const auto [verdict, bills] = databaseVerdict(w.dbPath());
            EXPECT_EQ(verdict, u"ok"_s);
            EXPECT_TRUE(bills == 2 || bills == 3) << bills;
        }
    }
}

// The clean-up counts only what is gone: a leftover it could remove only in part is named, not
// counted, and the bytes freed are those of the files it did remove.
TEST(Interrupted, TheCleanUpCountsOnlyWhatItRemoved)
{
    BackupWorld w;
    const QString temporary = w.plugins().temporaryDir;
    const QString hourAgo = QString::number(QDateTime::currentDateTime().addSecs(-3600).toMSecsSinceEpoch());
    const QString whole = ScratchPaths::path(ScratchPaths::backupStaging, temporary, hourAgo);
    const QString stuck = ScratchPaths::path(ScratchPaths::backupDatabaseCopy, temporary, hourAgo);
    const QString part = ScratchPaths::path(ScratchPaths::backupDatabasePart, temporary, hourAgo);
    BackupWorld::writeFile(whole + u"/data/settings_snapshot.json"_s, QByteArray(1000, 'x'));
    BackupWorld::writeFile(whole + u"/manifest.json"_s, QByteArray(2000, 'x'));
    BackupWorld::writeFile(stuck + u"/data/a"_s, QByteArray(1000, 'x'));
    BackupWorld::writeFile(stuck + u"/data/pos_zembira.sqlite"_s, QByteArray(3000, 'x'));
    BackupWorld::writeFile(part, QByteArray(500, 'x'));
    const ReadOnlyPath locked(stuck + u"/data/pos_zembira.sqlite"_s, false);
    if (!locked.applied())
        GTEST_SKIP() << "this file system cannot hold a file against its owner";

    const StagingCleanup::Result result =
        StagingCleanup::removeLeftovers(temporary, w.documents(), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(result.removed, 2);
    EXPECT_EQ(result.bytesFreed, 1000 + 2000 + 1000 + 500);
    EXPECT_EQ(result.kept.join(u'\n').toStdString(), stuck.toStdString());
    EXPECT_FALSE(QFileInfo::exists(whole));
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_TRUE(QFileInfo::exists(stuck + u"/data/pos_zembira.sqlite"_s));
}

// When the old database cannot be renamed back (here a folder nothing may remove stands in its
// place), nothing of the shop is deleted, at the start after a crash or in the failing restore:
// the set-aside folder and the marker stay, the start-up clean-up leaves them, the error names
// the folder, and a later start with the obstacle gone puts the old shop back whole.
TEST(Interrupted, OldDataThatCannotBePutBackIsKeptUntilALaterStartPutsItBack)
{
    const NewerShop newer;
    for (const bool crashed : {true, false}) {
        SCOPED_TRACE(crashed ? "start after a crash" : "failing restore");
        BackupWorld w;
        w.seedShop();
        await(w.db()->customStatement("PRAGMA wal_checkpoint(TRUNCATE);"));
        await(w.db()->close());
        w.container().invalidate(appDatabaseProvider);
        const std::string before = w.fingerprint();
        const QString marker = w.documents() + u"/.zembira_restore_swap.json"_s;

        // Step 3 moves the restored database in, once the database and both image folders are
        // set aside; just before it, the obstacle takes the database's place.
        const int obstacleAt = 3;
        std::optional<ReadOnlyPath> obstacle;
        int steps = 0;
        ScratchPaths::setStageObserverForTests([&](Stage stage) {
            if (stage == Stage::swapStep && steps++ == obstacleAt) {
                QDir().mkpath(w.dbPath());
                obstacle.emplace(w.dbPath(), true);
            }
        });
        (crashed ? DatabaseReplacement::crashAtStepForTests : DatabaseReplacement::failAtStepForTests)(obstacleAt);
        QString restoreError;
        try {
            LocalBackupArchive archive(backupArchiveDeps(w.container()));
            await(archive.restoreFromZipFile(newer.zip));
        } catch (const std::exception &e) {
            restoreError = QString::fromUtf8(e.what());
        }
        DatabaseReplacement::crashAtStepForTests(-1);
        DatabaseReplacement::failAtStepForTests(-1);
        ScratchPaths::setStageObserverForTests({});
        ASSERT_TRUE(obstacle.has_value());
        if (!obstacle->applied())
            GTEST_SKIP() << "this file system cannot hold a folder against its owner";

        const QStringList asides =
            QDir(w.documents()).entryList({u".zembira_restore_old_*"_s}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(asides.size(), 1);
        const QString aside = w.documents() + u'/' + asides.first();
        QStringList log;
        AppLog::setSink([&log](const QString &line) { log << line; });
        QString startError;
        try {
            await(DatabaseReplacement::recoverInterruptedSwap(w.documents(), *w.container().read(preferencesProvider)));
        } catch (const std::exception &e) {
            startError = QString::fromUtf8(e.what());
        }
        AppLog::setSink(nullptr);
        if (!crashed) {
            const QString expected =
                u"Exception: Injected failure at step 3. The old data could not be put back: it is "
                "kept in "_s +
                aside + u", and the next start tries again."_s;
            EXPECT_EQ(restoreError.toStdString(), expected.toStdString());
        }
        // The start meets the same obstacle: it stops and says where the old data is.
        EXPECT_TRUE(startError.contains(u"could not all be put back. It is kept in "_s + aside))
            << startError.toStdString();
        EXPECT_TRUE(log.filter(u"ERROR"_s).filter(aside).size() >= 1) << log.join(u'\n').toStdString();

        StagingCleanup::removeLeftovers(w.plugins().temporaryDir, w.documents(),
                                        QDateTime::currentDateTime().addSecs(1));
        EXPECT_TRUE(QFileInfo::exists(marker));
        const auto [verdict, bills] = databaseVerdict(aside + u"/pos_zembira.sqlite"_s);
        EXPECT_EQ(verdict, u"ok"_s);
        EXPECT_EQ(bills, 2);
        // The image folders, which could be renamed back, are back.
        EXPECT_EQ(BackupWorld::readFile(w.documents() + u"/item_images/IND001.jpg"_s), "jpeg bytes");
        EXPECT_EQ(BackupWorld::readFile(w.documents() + u"/branding/logo.png"_s), "logo bytes");

        obstacle.reset();
        ASSERT_TRUE(QDir().rmdir(w.dbPath()));
        await(DatabaseReplacement::recoverInterruptedSwap(w.documents(), *w.container().read(preferencesProvider)));
        EXPECT_FALSE(QFileInfo::exists(marker));
        EXPECT_FALSE(QFileInfo::exists(aside));
        EXPECT_EQ(w.fingerprint(), before);
        EXPECT_EQ(databaseVerdict(w.dbPath()).second, 2);
    }
}

// A companion of the live database listed when the restore began (a journal of a write under way)
// may be gone by the time it is set aside: the write ended, or the database closed. Nothing is then
// set aside for it, and the restore completes without leaving anything of its own.
TEST(Interrupted, ACompanionGoneBeforeItIsSetAsideDoesNotFailTheRestore)
{
    const NewerShop newer;
    BackupWorld w;
    w.seedShop();
    const QString journal = w.dbPath() + u"-journal"_s;
    BackupWorld::writeFile(journal, {});
    bool removed = false;
    ScratchPaths::setStageObserverForTests([&](Stage stage) {
        if (stage == Stage::swapPrepared)
            removed = QFile::remove(journal);
    });
    QString error;
    try {
        LocalBackupArchive archive(backupArchiveDeps(w.container()));
        await(archive.restoreFromZipFile(newer.zip));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    ScratchPaths::setStageObserverForTests({});
    ASSERT_TRUE(removed);
    EXPECT_EQ(error.toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(w.documents() + u"/.zembira_restore_swap.json"_s));
    EXPECT_EQ(QDir(w.documents()).entryList({u".zembira_restore_*"_s}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_FALSE(QFileInfo::exists(journal));
    await(w.db()->close());
    const auto [verdict, bills] = databaseVerdict(w.dbPath());
    EXPECT_EQ(verdict, u"ok"_s);
    EXPECT_EQ(bills, 3);
}
