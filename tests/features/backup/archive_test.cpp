/*
 * Exercises LocalBackupArchive: making a zip of a seeded BackupWorld and restoring zips into
 * another. The restores use good archives, hostile or damaged ones, failures injected at each swap
 * step, simulated crashes mid-swap, and a database close that throws. Most tests take the shop's
 * fingerprint before the restore and require it unchanged after a refused or failed one. Test
 * hooks on DatabaseReplacement and ScratchPaths inject failures or observe stages; each is reset
 * to -1 or to an empty observer once its restore is over. LargeArchive and MemberLayout build a
 * multi-megabyte archive and locate its database member's header fields so single bytes can be
 * damaged.
 */
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include "backupworld.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/salescsv.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/backup/domain/scratchpaths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns the restore's exception text, or an empty string when the restore succeeds, so one
// helper serves both message matching and success checks.
QString restoreError(BackupWorld &w, const QString &zip)
{
    LocalBackupArchive archive(backupArchiveDeps(w.container()));
    try {
        await(archive.restoreFromZipFile(zip));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A SQLite file of another schema version, made with SQLite itself.
QByteArray databaseOfVersion(const QString &dir, int version)
{
    const QString path = dir + QStringLiteral("/v.sqlite");
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, QByteArray("CREATE TABLE t(x); PRAGMA user_version=" + QByteArray::number(version)).constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return BackupWorld::readFile(path);
}

mode_t modeOf(const QString &path)
{
    struct stat st
    {
    };
    // 07777 keeps the permission bits (rwx for each class plus setuid, setgid and sticky) and
    // drops the file type, so a result can be compared with 0600 directly. A failed stat gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(BackupArchive, RoundTripIntoAFreshInstallation)
{
    QTemporaryDir keep;
    QString saved;
    std::string before;
    {
        BackupWorld shop;
        shop.seedShop();
        // Read a page at a time (here one bill a page), the text is the same as read at once.
        auto whole = [](Connection &c) { return SalesCsv::build(c); };
        EXPECT_EQ(await(SalesCsv::buildPaged(*shop.db(), 1)), await(shop.db()->run(whole)));
        LocalBackupArchive archive(backupArchiveDeps(shop.container()));
        saved = await(archive.createAndSaveToDownloads());
        EXPECT_TRUE(saved.startsWith(shop.plugins().downloadsDir + QStringLiteral("/zembira_backup_")));
        EXPECT_TRUE(saved.endsWith(QStringLiteral(".zip")));

        const ZipReadBack zip(saved);
        QStringList names = zip.names;
        names.sort();
        EXPECT_EQ(names, (QStringList{"branding/", "branding/logo.png", "data/", "data/pos_zembira.sqlite",
                                      "data/sales_export.csv", "data/settings_snapshot.json", "item_images/",
                                      "item_images/IND001.jpg", "manifest.json"}));
        // 0170000 masks the POSIX file type in the stored mode: 0040000 is a directory and 0100000
        // a regular file.
        EXPECT_EQ(zip.modes.value("branding/") & 0170000, 0040000u);
        EXPECT_EQ(zip.modes.value("manifest.json") & 0170000, 0100000u);
        EXPECT_EQ(zip.files.value("item_images/IND001.jpg"), "jpeg bytes");

        // ordered_json keeps keys in the order they appear in the file, so the key list checks the
        // manifest's order. The dump(2) comparison below checks its exact two-space formatting.
        const auto manifest = nlohmann::ordered_json::parse(zip.files.value("manifest.json").toStdString());
        std::vector<std::string> keys;
        for (const auto &[k, v] : manifest.items())
            keys.push_back(k);
        EXPECT_EQ(keys, (std::vector<std::string>{"format", "createdAt", "appVersion", "buildNumber", "platform",
                                                  "database", "settings", "salesCsv", "billCounts", "includes"}));
        EXPECT_EQ(manifest["format"], "zembira-backup-v1");
        EXPECT_EQ(manifest["platform"], "linux");
        EXPECT_EQ(manifest["billCounts"].dump(), R"({"active":2,"archived":1})");
        EXPECT_EQ(manifest["includes"].dump(),
                  R"(["database","settings_snapshot","sales_export","item_images","branding"])");
        EXPECT_TRUE(QByteArray::fromStdString(manifest.dump(2)) == zip.files.value("manifest.json"));

        const QByteArray snapshot = zip.files.value("data/settings_snapshot.json");
        EXPECT_TRUE(snapshot.contains("\"tax_rate\": 2.0")) << snapshot.toStdString();
        EXPECT_TRUE(snapshot.contains("\"bill_number_counter\": 57"));

        const QString csv = QString::fromUtf8(zip.files.value("data/sales_export.csv"));
        // The CSV uses CRLF line ends and has no separator after the last row: four pieces are the
        // header plus three bills (two active, one archived), with no empty tail.
        const QStringList rows = csv.split(QStringLiteral("\r\n"));
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], "Bill ID,Date,Amount,Tax,Discount,Payment Mode,Customer");
        EXPECT_TRUE(rows[1].startsWith("1,") && rows[1].endsWith(",315.0,31.5,0.0,Cash,")) << rows[1].toStdString();
        // A field holding a comma or quote is quoted, with inner quotes doubled: Rao, "Anil"
        // becomes "Rao, ""Anil""".
        EXPECT_TRUE(rows[2].endsWith(",99.5,9.95,0.0,UPI,\"Rao, \"\"Anil\"\"\"")) << rows[2].toStdString();
        EXPECT_TRUE(rows[3].startsWith("500,"));

        // The member database is a consistent copy holding the last sale.
        const QString copy = keep.filePath("copy.sqlite");
        BackupWorld::writeFile(copy, zip.files.value("data/pos_zembira.sqlite"));
        // Opening the extracted member as a database and counting two bills shows the copy is
        // usable and holds the last sale.
        AppDatabase check(copy);
        auto count = [](Connection &c) { return c.bills().all().size(); };
        EXPECT_EQ(await(check.run(std::move(count))), 2);
        await(check.close());

        QFile::copy(saved, keep.filePath("backup.zip"));
        before = shop.fingerprint();
    }

    BackupWorld fresh;
    // Reading once opens the fresh shop's database, so the restore has to replace a database that
    // is already in use.
    await(fresh.db()->run([](Connection &c) { return c.bills().all().size(); }));
    LocalBackupArchive archive(backupArchiveDeps(fresh.container()));
    await(archive.restoreFromZipFile(keep.filePath("backup.zip")));
    // After the restore the next read opens the restored file.
    auto read = [](Connection &c) { return std::make_pair(c.bills().all().size(), c.archivedBills().all().size()); };
    EXPECT_EQ(await(fresh.db()->run(std::move(read))), std::make_pair(qsizetype(2), qsizetype(1)));
    EXPECT_EQ(BackupWorld::readFile(fresh.documents() + "/item_images/IND001.jpg"), "jpeg bytes");
    EXPECT_EQ(BackupWorld::readFile(fresh.documents() + "/branding/logo.png"), "logo bytes");
    // The snapshot's 2.0 comes back as a double, while 57 stays an integer rather than becoming a
    // double.
    EXPECT_EQ(fresh.plugins().preferences.value("tax_rate").typeId(), QMetaType::Double);
    EXPECT_EQ(fresh.plugins().preferences.value("bill_number_counter").toLongLong(), 57);
    EXPECT_NE(fresh.plugins().preferences.value("bill_number_counter").typeId(), QMetaType::Double);
    EXPECT_EQ(fresh.plugins().preferences.value("payment_methods").toStringList(), (QStringList{"Cash", "UPI"}));
    // No staging or set-aside folder is left behind.
    EXPECT_EQ(QDir(fresh.documents()).entryList(QStringList{".zembira_restore*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

// umask(022) alone would give a new file 0644. Expecting 0600 shows the archive sets its own mode,
// while the 0755 folder must not be tightened. The old mask is put back right after the save.
TEST(BackupArchive, TheSavedArchiveIsTheUsersAloneAndTheFolderKeepsItsRights)
{
    // The usual umask would leave a new file readable by everyone.
    const mode_t oldMask = ::umask(022);
    BackupWorld shop;
    shop.seedShop();
    QDir().mkpath(shop.plugins().downloadsDir);
    ::chmod(QFile::encodeName(shop.plugins().downloadsDir).constData(), 0755);
    LocalBackupArchive archive(backupArchiveDeps(shop.container()));
    const QString saved = await(archive.createAndSaveToDownloads());
    ::umask(oldMask);
    EXPECT_EQ(modeOf(saved), 0600u);
    EXPECT_EQ(modeOf(shop.plugins().downloadsDir), 0755u);
}

TEST(BackupArchive, HostileOrBrokenArchivesChangeNothing)
{
    QTemporaryDir scratch;
    const QByteArray v15 = databaseOfVersion(scratch.path(), 15);
    // A manifest that names the usual database path and a supported format, so the failure in that
    // case comes only from the member's bytes.
    const QByteArray manifestOk = R"({"format":"zembira-backup-v1","database":"data/pos_zembira.sqlite"})";
    struct Case
    {
        const char *name;
        // Each entry is a name, its bytes and a mode; 0 leaves the mode as written, while 0120777
        // makes a symbolic link whose target is the entry's bytes.
        QList<std::tuple<QString, QByteArray, quint32>> entries;
        QString expected;
        bool truncate = false;
    };
    const QList<Case> cases = {
        {"not sqlite",
         {{"manifest.json", manifestOk, 0}, {"data/pos_zembira.sqlite", "just some text bytes", 0}},
         "not a valid SQLite database"},
        {"15-byte file", {{"data/pos_zembira.sqlite", "SQLite format 3", 0}}, "not a valid SQLite database"},
        {"schema 15", {{"data/pos_zembira.sqlite", v15, 0}}, "cannot be used"},
        {"other format", {{"manifest.json", R"({"format":"other-v2"})", 0}}, "Unsupported backup format: other-v2"},
        {"database outside",
         {{"manifest.json", R"({"database":"../../pos_zembira.sqlite"})", 0}},
         "Invalid backup: database file missing"},
        {"no database",
         {{"notes/readme.txt", "hello", 0}, {"x/DB.SQLITE", v15, 0}},
         "Invalid backup: no database (.sqlite) found in ZIP"},
        {"escaping names only",
         {{"../escaped.sqlite", v15, 0},
          {"/tmp/zembira-absolute.sqlite", v15, 0},
          {"link.sqlite", "/etc/passwd", 0120777}},
         "Invalid backup: no database (.sqlite) found in ZIP"},
        {"damaged zip", {{"data/pos_zembira.sqlite", v15, 0}}, "cannot be read", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackupWorld w;
        w.seedShop();
        // The database is closed and its provider dropped before the first fingerprint, so the
        // before and after fingerprints are taken in the same state.
        await(w.db()->close());
        w.container().invalidate(appDatabaseProvider);
        const std::string before = w.fingerprint();
        const QString zip = scratch.filePath(QString::fromLatin1(c.name) + ".zip");
        writeZip(zip, c.entries);
        // Halving the file cuts off the central directory at the end of the zip, giving "cannot be
        // read".
        if (c.truncate) {
            QFile f(zip);
            f.open(QIODevice::ReadWrite);
            f.resize(f.size() / 2);
        }
        const QString error = restoreError(w, zip);
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
        EXPECT_EQ(w.fingerprint(), before);
        // Names with "..", an absolute path or a link must never produce files outside the
        // extraction.
        EXPECT_FALSE(QFile::exists(scratch.filePath("escaped.sqlite")));
        EXPECT_FALSE(QFile::exists("/tmp/zembira-absolute.sqlite"));
    }
}

TEST(BackupArchive, AFailureAtEachSwapStepLeavesTheOldShopWhole)
{
    QTemporaryDir keep;
    {
        BackupWorld source;
        source.seedShop();
        BackupWorld::writeFile(source.documents() + "/item_images/NEW.jpg", "new picture");
        source.plugins().preferences.insert("shop_name", QStringLiteral("Restored"));
        await(source.container().read(preferencesProvider)->reload());
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        QFile::copy(await(archive.createAndSaveToDownloads()), keep.filePath("b.zip"));
    }
    // Steps: set aside db, images, branding; move in db, images, branding; 5 preference writes.
    for (int step = 0; step < 11; ++step) {
        SCOPED_TRACE(step);
        BackupWorld w;
        w.seedShop();
        BackupWorld::writeFile(w.documents() + "/pos_zembira.sqlite-journal", "");
        QFile::remove(w.documents() + "/pos_zembira.sqlite-journal");
        // TRUNCATE folds the WAL into the main database file and empties the WAL before the
        // fingerprint is taken.
        await(w.db()->customStatement("PRAGMA wal_checkpoint(TRUNCATE);"));
        await(w.db()->close());
        w.container().invalidate(appDatabaseProvider);
        const std::string before = w.fingerprint();

        // restoreError catches the injected exception, so the hook is always reset to -1 before
        // the next step or test.
        DatabaseReplacement::failAtStepForTests(step);
        const QString error = restoreError(w, keep.filePath("b.zip"));
        DatabaseReplacement::failAtStepForTests(-1);
        EXPECT_TRUE(error.contains("Injected failure")) << error.toStdString();
        EXPECT_EQ(w.fingerprint(), before);
    }
}

TEST(BackupArchive, AStartAfterACrashMidSwapPutsTheOldShopBack)
{
    QTemporaryDir keep;
    {
        BackupWorld source;
        source.seedShop();
        source.plugins().preferences.insert("shop_name", QStringLiteral("Restored"));
        await(source.container().read(preferencesProvider)->reload());
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        QFile::copy(await(archive.createAndSaveToDownloads()), keep.filePath("b.zip"));
    }
    // A simulated crash leaves the swap marker behind. Running recoverInterruptedSwap on the
    // documents folder must then bring back the fingerprint taken before, at steps 0, 2, 4 and 7.
    for (int step : {0, 2, 4, 7}) {
        SCOPED_TRACE(step);
        BackupWorld w;
        w.seedShop();
        await(w.db()->customStatement("PRAGMA wal_checkpoint(TRUNCATE);"));
        await(w.db()->close());
        w.container().invalidate(appDatabaseProvider);
        const std::string before = w.fingerprint();

        DatabaseReplacement::crashAtStepForTests(step);
        restoreError(w, keep.filePath("b.zip"));
        DatabaseReplacement::crashAtStepForTests(-1);
        EXPECT_TRUE(QFile::exists(w.documents() + "/.zembira_restore_swap.json"));

        await(DatabaseReplacement::recoverInterruptedSwap(w.documents(), *w.container().read(preferencesProvider)));
        EXPECT_EQ(w.fingerprint(), before);
    }
}

namespace {

// How many bills the database a restore left in place holds, read as a screen would.
QCoro::Task<qint64> billsSeenBy(Live<AppDatabase> database)
{
    // The Live handle is called only when the coroutine runs, so it reads whatever database the
    // provider holds at that moment.
    const auto db = database();
    auto count = [](Connection &c) { return qint64(c.bills().all().size()); };
    co_return co_await db->run(std::move(count));
}

} // namespace

// From the drop of the closed database to the renames no event is handled: a screen that reads
// the database again on the event loop's next turn gets the restored file, never the old one.
TEST(BackupArchive, NothingOpensTheOldDatabaseBetweenTheDropAndTheRenames)
{
    const NewerShop newer;
    BackupWorld w;
    w.seedShop();
    ProviderContainer &container = w.container();
    bool dropped = false;
    bool renaming = false;
    int readsBetween = 0;
    std::optional<QCoro::Task<qint64>> reread;
    // The renames of the swap report swapStep. Reads counted after the drop but before this point
    // would have reached the old database.
    ScratchPaths::setStageObserverForTests([&](ScratchPaths::Stage stage) {
        if (stage == ScratchPaths::Stage::swapStep)
            renaming = true;
    });
    auto observed = qScopeGuard([] { ScratchPaths::setStageObserverForTests({}); });
    BackupArchiveDeps deps = backupArchiveDeps(container);
    // The first function counts any read between the drop and the renames. The second drops the
    // provider and posts a re-read to the next turn of the event loop, which must see the newer
    // shop's 3 bills.
    deps.database = {[&] {
                         if (dropped && !renaming)
                             ++readsBetween;
                         return container.read(appDatabaseProvider);
                     },
                     [&] {
                         container.invalidate(appDatabaseProvider);
                         dropped = true;
                         QMetaObject::invokeMethod(
                             qApp, [&] { reread.emplace(billsSeenBy(deps.database)); }, Qt::QueuedConnection);
                     }};
    LocalBackupArchive archive(deps);
    await(archive.restoreFromZipFile(newer.zip));
    EXPECT_TRUE(renaming);
    EXPECT_EQ(readsBetween, 0);
    ASSERT_TRUE(pollUntil([&] { return reread.has_value(); }));
    EXPECT_EQ(await(std::move(*reread)), 3);
}

// A close that fails ends the restore with nothing of it left: no marker, no set-aside folder,
// no staging, the shop as it was.
TEST(BackupArchive, ARestoreWhoseCloseFailsLeavesNothingBehind)
{
    const NewerShop newer;
    BackupWorld w;
    w.seedShop();
    await(w.db()->close());
    w.container().invalidate(appDatabaseProvider);
    const std::string before = w.fingerprint();
    BackupArchiveDeps deps = backupArchiveDeps(w.container());
    // Getting the database throws, so it cannot be closed; the restore must stop with "Could not
    // close the database: " and change nothing.
    deps.database = []() -> std::shared_ptr<AppDatabase> {
        throw std::runtime_error("the database worker does not answer");
    };
    LocalBackupArchive archive(deps);
    try {
        await(archive.restoreFromZipFile(newer.zip));
        ADD_FAILURE() << "the restore went on without closing the database";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"Could not close the database: "_s)) << e.what();
    }
    EXPECT_EQ(w.fingerprint(), before);
}

namespace {

// A real archive of a shop whose database spans several megabytes of half-compressible text, so
// its member is inflated in many pieces; and the database bytes it holds (read back by libzip).
struct LargeArchive
{
    QTemporaryDir keep;
    // Members are initialised in declaration order, so keep exists before zip asks it for a path.
    QString zip = keep.filePath("b.zip");
    QByteArray database;
    LargeArchive()
    {
        BackupWorld source;
        source.seedShop();
        await(source.db()->customStatement("CREATE TABLE padding(x TEXT)"));
        // 6000 rows of hex(randomblob(1000)) give 6000 × 2000 = 12,000,000 characters. Hex digits
        // compress to roughly half, and the total clears the 10,000,000 bytes asserted below.
        await(source.db()->customStatement("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                           "6000) INSERT INTO padding SELECT hex(randomblob(1000)) FROM n"));
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        QFile::copy(await(archive.createAndSaveToDownloads()), zip);
        database = ZipReadBack(zip).files.value("data/pos_zembira.sqlite");
    }
};

// Where the database member's CRC-32, sizes and compressed bytes lie in an archive's bytes: in its
// local header (as libzip writes it, with no data descriptor) and in the central directory.
struct MemberLayout
{
    qsizetype local = -1;
    qsizetype central = -1;
    qsizetype data = -1;
    quint32 compressedSize = 0;
    explicit MemberLayout(const QByteArray &zip, const QByteArray &name)
    {
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
        // Scans backwards for central directory headers (signature PK\1\2). A header's name length
        // is at +28 and its name at +46.
        for (qsizetype at = zip.lastIndexOf("PK\x01\x02"); at > 0; at = zip.lastIndexOf("PK\x01\x02", at - 1)) {
            if (zip.mid(at + 46, u16(at + 28)) == name) {
                central = at;
                break;
            }
        }
        if (central < 0)
            return;
        // The central header holds the local header's offset at +42. Data starts after the 30-byte
        // local header plus its name length (+26) and extra field length (+28). The compressed
        // size is at central +20.
        local = qFromLittleEndian<quint32>(zip.constData() + central + 42);
        data = local + 30 + u16(local + 26) + u16(local + 28);
        compressedSize = qFromLittleEndian<quint32>(zip.constData() + central + 20);
    }
    // Writes a 32-bit field at `offset` of both headers (14: CRC-32, 22: uncompressed size, as
    // counted in the local header).
    void setBoth(QByteArray &zip, int localOffset, quint32 value) const
    {
        qToLittleEndian(value, zip.data() + local + localOffset);
        // A central header has a two-byte "version made by" field that a local header lacks, so
        // each field sits two bytes later: CRC-32 at 14 becomes 16, and size at 22 becomes 24.
        qToLittleEndian(value, zip.data() + central + localOffset + 2);
    }
};

} // namespace

// The database member comes back byte for byte, whether deflated (as our archives hold it) or
// stored (as another tool may write it).
TEST(BackupArchive, TheDatabaseComesBackByteForByteDeflatedOrStored)
{
    const LargeArchive archive;
    ASSERT_GT(archive.database.size(), 10'000'000);
    const QByteArray deflated = BackupWorld::readFile(archive.zip);
    const MemberLayout layout(deflated, "data/pos_zembira.sqlite");
    ASSERT_GE(layout.data, 0);
    // The compression method is at central +10; our archives must hold the database deflated.
    ASSERT_EQ(qFromLittleEndian<quint16>(deflated.constData() + layout.central + 10), quint16(ZIP_CM_DEFLATE));

    const QString stored = archive.keep.filePath("stored.zip");
    {
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(stored).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        zip_source_t *src =
            zip_source_buffer(z, archive.database.constData(), zip_uint64_t(archive.database.size()), 0);
        const zip_int64_t index = zip_file_add(z, "data/pos_zembira.sqlite", src, ZIP_FL_ENC_UTF_8);
        // ZIP_CM_STORE writes the member uncompressed, as another tool may.
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(z), 0);
    }

    for (const QString &zip : {archive.zip, stored}) {
        SCOPED_TRACE(zip.toStdString());
        BackupWorld w;
        w.seedShop();
        EXPECT_EQ(restoreError(w, zip), QString());
        // The restored file must equal the member byte for byte, not just open as a database.
        EXPECT_TRUE(BackupWorld::readFile(w.dbPath()) == archive.database);
        auto padding = [](Connection &c) {
            Statement q = c.prepare(QStringLiteral("SELECT COUNT(*) FROM padding"));
            return q.executeStep() ? q.getInt64(0) : -1;
        };
        EXPECT_EQ(await(w.db()->run(std::move(padding))), 6000);
    }
}

// A database member whose bytes, CRC-32 or size do not agree is refused with the whole shop as
// it was, and nothing of the extraction is left behind.
TEST(BackupArchive, ADamagedDatabaseMemberIsRefusedAndChangesNothing)
{
    const LargeArchive archive;
    const QByteArray good = BackupWorld::readFile(archive.zip);
    const MemberLayout layout(good, "data/pos_zembira.sqlite");
    ASSERT_GE(layout.data, 0);
    // CRC-32 is at local +14 and the uncompressed size at local +22; the cases below change these
    // copies.
    const quint32 crc = qFromLittleEndian<quint32>(good.constData() + layout.local + 14);
    const quint32 size = qFromLittleEndian<quint32>(good.constData() + layout.local + 22);
    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
        const char *expected;
    };
    const QList<Case> cases = {
        {"a flipped byte in the compressed data",
         [&](QByteArray &zip) { zip[layout.data + layout.compressedSize / 2] ^= char(0x10); },
         "The backup archive is damaged: "},
        {"another CRC-32", [&](QByteArray &zip) { layout.setBoth(zip, 14, crc ^ 1u); }, "damaged: CRC error"},
        {"a larger declared size", [&](QByteArray &zip) { layout.setBoth(zip, 22, size + 1); },
         "a member is shorter than declared"},
        {"a smaller declared size", [&](QByteArray &zip) { layout.setBoth(zip, 22, size - 1); },
         "a member is larger than declared"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        c.damage(bytes);
        const QString zip = archive.keep.filePath("damaged.zip");
        BackupWorld::writeFile(zip, bytes);
        BackupWorld w;
        w.seedShop();
        await(w.db()->close());
        w.container().invalidate(appDatabaseProvider);
        const std::string before = w.fingerprint();
        const QString error = restoreError(w, zip);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
        EXPECT_EQ(w.fingerprint(), before);
        // Besides the unchanged shop, no staging or set-aside folder may be left in the documents
        // folder.
        EXPECT_EQ(QDir(w.documents()).entryList(QStringList{".zembira_restore*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}
