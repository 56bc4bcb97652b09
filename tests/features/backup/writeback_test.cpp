#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <mutex>

#include "awaittask.h"
#include "core/database/appdatabase.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/data/writeback.h"
#include "features/backup/domain/zipfolder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the write-back asked of the file system, by file, in order.
struct WriteBackLog
{
    struct Range
    {
        QString path;
        qint64 from;
        qint64 to;
        bool wait;
    };
    std::mutex lock;
    std::vector<Range> ranges;

    WriteBackLog()
    {
        WriteBack::setObserverForTests([this](const QString &path, qint64 from, qint64 to, bool wait) {
            const std::lock_guard guard(lock);
            ranges.push_back({path, from, to, wait});
        });
    }
    ~WriteBackLog() { WriteBack::setObserverForTests({}); }

    // Every byte of a file of `size` bytes was started, then waited for, window after window, and
    // at no time was more than two windows' worth started and not yet waited for.
    void expectPaced(const QString &path, qint64 size)
    {
        qint64 started = 0, waited = 0, windows = 0;
        for (const Range &r : ranges) {
            if (r.path != path)
                continue;
            if (r.wait) {
                EXPECT_EQ(r.from, waited) << path.toStdString();
                EXPECT_LE(r.to, started) << path.toStdString();
                waited = r.to;
            } else {
                EXPECT_EQ(r.from, started) << path.toStdString();
                started = r.to;
                ++windows;
                EXPECT_LE(started - waited, 2 * WriteBack::kWindow) << path.toStdString();
            }
        }
        EXPECT_GT(windows, 2) << path.toStdString() << ": the file was written back only at the end";
        EXPECT_EQ(started, size) << path.toStdString();
        EXPECT_EQ(waited, size) << path.toStdString();
    }
};

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

// The backup's database copy goes to the disk as the steps write it, so a sale's commit never
// waits behind the whole copy's unwritten pages.
TEST(BackupWriteBack, TheDatabaseCopyIsWrittenBackStepByStep)
{
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(u"shop.sqlite"_s));
    // About 20 MB of history: several windows of the copy.
    auto seed = [](Connection &c) {
        c.execute(u"CREATE TABLE filler (data BLOB)"_s);
        c.transaction([&] {
            for (int i = 0; i < 5000; ++i)
                c.query(u"INSERT INTO filler VALUES (?)"_s, SqlValue(noise(4000))).executeStep();
        });
    };
    await(db.run(std::move(seed)));

    WriteBackLog log;
    const QString copy = dir.filePath(u"copy.sqlite"_s);
    await(snapshotDatabase(db, copy));
    await(db.close());
    log.expectPaced(copy, QFileInfo(copy).size());
    EXPECT_GT(QFileInfo(copy).size(), 5000 * 4000);
}

// libzip writes the archive under a name of its own and renames it when complete: the pacing
// finds that file and follows it, for the compressed database and for the whole archive alike.
TEST(BackupWriteBack, TheArchiveIsWrittenBackAsItIsCompressed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"staging"_s);
    QDir().mkpath(folder + u"/data"_s);
    QFile big(folder + u"/data/pos_zembira.sqlite"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(noise(24 << 20)); // incompressible: the archive is as large
    big.close();

    WriteBackLog log;
    const QString target = dir.filePath(u"backup.zip"_s);
    ZipFolder::write(folder, target);
    ASSERT_TRUE(QFileInfo::exists(target));
    QString followed;
    for (const auto &r : log.ranges)
        followed = r.path;
    EXPECT_TRUE(followed.startsWith(target + u".part."_s)) << followed.toStdString();
    log.expectPaced(followed, QFileInfo(target).size());

    // The archive assembled from compressed parts (the database copied as compressed there) is
    // followed as well.
    log.ranges.clear();
    const QString assembled = dir.filePath(u"assembled.zip"_s);
    ZipFolder::write(folder, assembled, {}, {}, {target});
    followed.clear();
    for (const auto &r : log.ranges)
        followed = r.path;
    EXPECT_TRUE(followed.startsWith(assembled + u".part."_s)) << followed.toStdString();
    log.expectPaced(followed, QFileInfo(assembled).size());

    // And what was written is what was put in.
    const QString back = dir.filePath(u"back"_s);
    ZipFolder::extract(target, back);
    QFile in(back + u"/data/pos_zembira.sqlite"_s);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), noise(24 << 20));
}

// The backup's scratch files are freed slice by slice; whatever lies outside the folder, even
// behind a link inside it, stays whole.
TEST(BackupWriteBack, AScratchFolderGoesAndWhatItLinksToStays)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"zembira_backup_1"_s);
    QDir().mkpath(folder + u"/data/deep"_s);
    const QByteArray bytes = noise(20 << 20);
    for (const QString &name : {u"/data/pos_zembira.sqlite"_s, u"/data/deep/picture.png"_s, u"/manifest.json"_s}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.endsWith(u".json"_s) ? QByteArray("{}") : bytes);
    }
    const QString outside = dir.filePath(u"shop.sqlite"_s);
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(QFile::link(outside, folder + u"/data/linked.sqlite"_s));
    ASSERT_TRUE(QFile::link(dir.path(), folder + u"/data/deep/up"_s));

    removeScratchFolder(folder);

    EXPECT_FALSE(QFileInfo::exists(folder));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}
