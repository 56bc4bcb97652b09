/*
 * Test fixtures for backup tests. BackupWorld seeds a shop's database rows, a picture, a logo and
 * typed preferences in the documents folder of a TestEnv, then reduces all of it to a sorted text
 * fingerprint so a test can compare state before and after a restore. ZipReadBack and writeZip
 * read and write archives directly through libzip, so tests can inspect what a backup produced or
 * hand-craft archives. NewerShop seeds a separate shop with one extra bill and keeps its backup
 * archive, plus the database taken out of it, in a temporary folder. databaseVerdict asks SQLite
 * itself whether a file is sound and how many bills it holds.
 */
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <list>
#include <utility>

#include "core/database/appdatabase.h"
#include "core/platform/preferences.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/localbackuparchive.h"
#include "testenv.h"

// A shop in a fresh data folder: the real database file in the documents folder, pictures,
// branding and typed preferences, with helpers to fingerprint all of it.
struct BackupWorld : TestEnv
{
    QString documents() { return plugins().documentsDir; }
    // The database file name is fixed; NewerShop looks for the same name under data/ inside the
    // archive.
    QString dbPath() { return documents() + QStringLiteral("/pos_zembira.sqlite"); }
    std::shared_ptr<AppDatabase> db() { return container().read(appDatabaseProvider); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // Missing parent folders are created first, so nested paths such as item_images/IND001.jpg
        // can be written into a fresh documents folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as a marker text rather than as empty bytes, so in
        // fingerprint a deleted file and an emptied file give different hashes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A shop with two live bills (one by a customer with a comma in the name), one archived bill,
    // a picture, a logo and preferences of every stored type.
    void seedShop()
    {
        // All rows are inserted inside one database job, and seedShop waits for it before it
        // writes files and preferences.
        auto job = [](Connection &c) {
            const auto bill = [&c](qint64 secs, double total, const char *mode, std::optional<QString> customer) {
                BillsCompanion b;
                b.billDateTime = QDateTime::fromSecsSinceEpoch(secs);
                b.totalAmount = total;
                // Tax is a tenth of the total, e.g. 315.0 gives 31.5 and 99.5 gives 9.95.
                b.taxAmount = total / 10;
                b.paymentMode = QString::fromLatin1(mode);
                b.customerName = customer;
                return c.bills().insert(b);
            };
            bill(1738553100, 315.0, "Cash", std::nullopt);
            // The name holds a comma and double quotes, which any comma-separated output of bills
            // has to quote.
            bill(1738560000, 99.5, "UPI", QStringLiteral("Rao, \"Anil\""));
            ArchivedBillsCompanion a = ArchivedBillsCompanion::insert(QDateTime::fromSecsSinceEpoch(1700000000), 120.0,
                                                                      QStringLiteral("Card"));
            // The archived bill gets a fixed id and bill number instead of generated ones.
            a.id = 500;
            a.billNumber = 7;
            c.archivedBills().insert(a);
        };
        await(db()->run(std::move(job)));
        writeFile(documents() + QStringLiteral("/item_images/IND001.jpg"), "jpeg bytes");
        writeFile(documents() + QStringLiteral("/branding/logo.png"), "logo bytes");
        // The plugin's preferences are replaced as a whole, and the provider is reloaded
        // afterwards so the app reads these values and not the ones it loaded earlier.
        plugins().preferences = {
            {QStringLiteral("isDarkMode"), true},
            {QStringLiteral("bill_number_counter"), qint64(57)},
            {QStringLiteral("tax_rate"), 2.0},
            {QStringLiteral("shop_name"), QStringLiteral("Annapurna")},
            {QStringLiteral("payment_methods"), QStringList{QStringLiteral("Cash"), QStringLiteral("UPI")}}};
        auto prefs = container().read(preferencesProvider);
        await(prefs->reload());
    }

    // Everything a restore may touch, as bytes and values.
    std::string fingerprint()
    {
        QStringList parts;
        // Hidden entries and every subfolder are walked, so any file a restore adds, removes or
        // changes shows up in the result.
        QDirIterator it(documents(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Sorting makes the result independent of the order in which the file system lists
        // entries.
        files.sort();
        for (const QString &f : files)
            parts << QDir(documents()).relativeFilePath(f) + QLatin1Char('=') +
                         QString::fromLatin1(QCryptographicHash::hash(readFile(f), QCryptographicHash::Md5).toHex());
        // Each preference contributes key, type and value. A QString can also convert to a string
        // list, so the type check keeps it under its own type name, and only real lists are tagged
        // list. Both the joined-list form and the toString form are appended, so a change in
        // either one alters the fingerprint.
        for (auto i = plugins().preferences.begin(); i != plugins().preferences.end(); ++i)
            parts << i.key() + QLatin1Char(':') +
                         QString::fromLatin1(i.value().canConvert<QStringList>() &&
                                                     i.value().typeId() != QMetaType::QString
                                                 ? "list"
                                                 : i.value().typeName()) +
                         QLatin1Char('=') + i.value().toStringList().join(u'|') + i.value().toString();
        // A std::string lets EXPECT_EQ print both fingerprints in full when they differ.
        return parts.join(u'\n').toStdString();
    }
};

// Reads a ZIP back: member names in order and each file's bytes.
struct ZipReadBack
{
    // Entry names in archive index order, with folders included.
    QStringList names;
    // Bytes of each entry that is not a folder, keyed by name.
    QHash<QString, QByteArray> files;
    // Upper 16 bits of each entry's external attributes, where the Unix mode sits when writeZip
    // stored one; a link written with S_IFLNK reads back with S_IFLNK set.
    QHash<QString, quint32> modes;
    explicit ZipReadBack(const QString &path)
    {
        int err = 0;
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        // An archive that cannot be opened leaves all three members empty instead of failing the
        // test here.
        if (!z)
            return;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, zip_uint64_t(i), 0, &st);
            const QString name = QString::fromUtf8(st.name);
            names << name;
            zip_uint8_t os;
            zip_uint32_t attr;
            zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &os, &attr);
            modes[name] = attr >> 16;
            // Folder entries, named with a trailing slash, get a mode but no bytes.
            if (name.endsWith(u'/'))
                continue;
            // The buffer is sized from the stat size and filled by a single read.
            QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            files[name] = bytes;
        }
        // The archive was only read, so it is closed without writing anything back.
        zip_discard(z);
    }
};

// Writes a ZIP by hand: (name, bytes) pairs; a name ending in "/" is a folder; a mode with
// S_IFLNK makes a link entry.
inline void writeZip(const QString &path, const QList<std::tuple<QString, QByteArray, quint32>> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::list<QByteArray> keep; // the buffers must live until the archive is written
    for (const auto &[name, bytes, mode] : entries) {
        if (name.endsWith(u'/')) {
            zip_dir_add(z, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // A std::list never moves existing elements, so each pointer already handed to
        // zip_source_buffer stays valid while later entries are added. The final 0 tells libzip
        // not to free the buffer.
        const QByteArray &copy = keep.emplace_back(bytes);
        zip_source_t *src = zip_source_buffer(z, copy.constData(), zip_uint64_t(copy.size()), 0);
        const zip_int64_t idx = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // A zero mode keeps libzip's default attributes. Any other mode is shifted into the upper
        // 16 bits and marked as Unix, which is where ZipReadBack reads it from.
        if (mode)
            zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // The buffered data is only read here, which is why keep must outlive every entry added above.
    zip_close(z);
}

// A backup of a shop with one bill more than a seeded one, as an archive and as a bare database.
struct NewerShop
{
    // Declared first because members initialise in declaration order, so the folder exists before
    // the zip and database paths are built from it.
    QTemporaryDir keep;
    QString zip = keep.filePath(QStringLiteral("newer.zip"));
    QString database = keep.filePath(QStringLiteral("newer.sqlite"));
    NewerShop()
    {
        // A separate world, so the calling test's own shop is untouched; it is destroyed when the
        // constructor ends, while the copied files stay in keep.
        BackupWorld source;
        source.seedShop();
        auto sell = [](Connection &c) {
            BillsCompanion b;
            b.billDateTime = QDateTime::fromSecsSinceEpoch(1738600000);
            b.totalAmount = 42.0;
            b.paymentMode = QStringLiteral("Cash");
            c.bills().insert(b);
        };
        // The newer shop now holds three bills against the seeded shop's two.
        await(source.db()->run(std::move(sell)));
        LocalBackupArchive archive(backupArchiveDeps(source.container()));
        // The archive is copied from wherever the backup saved it into this object's folder.
        QFile::copy(await(archive.createAndSaveToDownloads()), zip);
        // The database is extracted as a bare file, giving a restore source without the archive's
        // pictures and preferences.
        BackupWorld::writeFile(database, ZipReadBack(zip).files.value(QStringLiteral("data/pos_zembira.sqlite")));
    }
};

// SQLite's own verdict on a database file, and how many bills it holds.
inline std::pair<QString, qint64> databaseVerdict(const QString &path)
{
    sqlite3 *db = nullptr;
    // Opened read-only, so checking a file never changes it.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto text = [db](const char *sql) {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
        // Only the first column of the first row is used; when there is no row the result is an
        // empty string.
        const QString value = sqlite3_step(q) == SQLITE_ROW
                                  ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)))
                                  : QString();
        sqlite3_finalize(q);
        return value;
    };
    // SQLite answers ok for a sound file and a description of the first problem otherwise.
    const QString verdict = text("PRAGMA integrity_check");
    // If the query cannot be prepared or returns no row, the empty text converts to a count of 0.
    const qint64 bills = text("SELECT COUNT(*) FROM bills").toLongLong();
    sqlite3_close(db);
    return {verdict, bills};
}
