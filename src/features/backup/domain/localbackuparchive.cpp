/*
 * Builds and restores the full backup ZIP. buildZipFile snapshots the live database into a scratch
 * copy, then compresses that copy on one pool thread while writeOtherMembers writes the settings
 * snapshot, manifest, sales CSV and picture folders and compresses them on another. The two parts
 * are then joined into one archive, and the scratch files are removed whether or not the build
 * succeeded. createAndSaveToDownloads builds under a scratch name and moves the result to the
 * downloads folder, offering the save dialog only on a permission error. restoreFromZipFile
 * extracts beside the live documents, finds the database through the manifest or by searching, and
 * hands the staged files to DatabaseReplacement. Blocking file work runs on pool threads, and
 * their failures come back as text.
 */
#include "features/backup/domain/localbackuparchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cstdio>

#include <qcoro/qcorofuture.h>

#include <nlohmann/json.hpp>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/packageinfo.h"
#include "core/platform/pathprovider.h"
#include "core/platform/preferences.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/billarchiveservice.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/data/salescsv.h"
#include "features/backup/data/writeback.h"
#include "features/backup/domain/databasereplacement.h"
#include "features/backup/domain/scratchpaths.h"
#include "features/backup/domain/zipfolder.h"

using namespace Qt::Literals::StringLiterals;
using ordered_json = nlohmann::ordered_json;

namespace {

std::string utf8(const QString &s)
{
    // QString::toStdString yields UTF-8, so JSON keys and values keep non-ASCII text.
    return s.toStdString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A small file waits whole in the buffer: only the flush says whether it reached the disk.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw BackupException(u"Could not write "_s + path + u": "_s + f.errorString());
}

// A saved archive holds every customer and sale: readable by the user alone, whatever the rights
// of the folder it went to (which stay as they are).
void makePrivate(const QString &path)
{
    // A failure is only logged: the archive stays where it is, with whatever rights the folder
    // gave it.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        AppLog::w(LogTag::backup, u"Could not make the backup private: "_s + path);
}

void copyDirectory(const QString &source, const QString &target)
{
    QDir().mkpath(target);
    const QDir src(source);
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links and anything that is not a regular file are skipped, so a link inside a picture
        // folder is never followed into the archive.
        if (info.isSymLink() || !info.isFile())
            continue;
        // Each file keeps its path relative to the source; for example, source/a/b.png lands at
        // target/a/b.png, and its parent folder is created first.
        const QString to = QDir(target).filePath(src.relativeFilePath(info.absoluteFilePath()));
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy does not overwrite an existing file, so any file already at the destination
        // is removed first.
        QFile::remove(to);
        if (!QFile::copy(info.absoluteFilePath(), to))
            throw BackupException(u"Could not copy "_s + info.absoluteFilePath());
    }
}

// "2025-01-31T12:15:02.123Z": milliseconds, and microseconds would follow were they known.
QString isoUtcNow()
{
    return QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s);
}

QString nowStamp()
{
    // Local time to the second, used only in the saved file's name.
    return QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss"_s);
}

// The value to import for one snapshot entry, by its JSON type; none for objects and nulls.
std::optional<QVariant> importValue(const ordered_json &v)
{
    switch (v.type()) {
    case ordered_json::value_t::string:
        return QVariant(QString::fromStdString(v.get<std::string>()));
    case ordered_json::value_t::boolean:
        return QVariant(v.get<bool>());
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
        // Both JSON integer kinds become qint64, so an Int preference comes back as a 64-bit
        // integer.
        return QVariant(qint64(v.get<std::int64_t>()));
    case ordered_json::value_t::number_float:
        return QVariant(v.get<double>());
    case ordered_json::value_t::array: {
        QStringList list;
        for (const ordered_json &e : v)
            list << (e.is_string() ? QString::fromStdString(e.get<std::string>()) : QString::fromStdString(e.dump()));
        return QVariant(list);
    }
    default:
        return std::nullopt;
    }
}

// Runs ZIP work on a pool thread and hands back its sentence: an exception does not cross threads.
template <class F> QString runCatching(F &&work)
{
    try {
        work();
        return {};
    } catch (const BackupException &e) {
        return e.sentence();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Runs file work on a pool thread, off the UI thread; its failure is raised here again as a sentence.
QCoro::Task<> onPoolThread(std::function<void()> work)
{
    // The work is wrapped so that the pool thread returns a QString; awaiting the QFuture resumes
    // this coroutine with that text, and an empty text means success.
    auto run = [work = std::move(work)] { return runCatching(work); };
    const QString error = co_await QtConcurrent::run(std::move(run));
    if (!error.isEmpty())
        throw BackupException(error);
}

// The result of copyArchive, returned by value from the pool thread: whether the archive is in
// place, the QFile error text, and a code that isPermissionDenied also checks.
struct CopyOutcome
{
    bool copied = false;
    QString error;
    int osError = 0;
};

// Puts a finished archive in place of `to`, private, and removes the original. On one file system
// it is moved there at once; else it is copied.
CopyOutcome copyArchive(const QString &from, const QString &to)
{
    QFile::remove(to);
    // std::rename succeeds only within one file system; when it fails, the copy below is used
    // instead.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        makePrivate(to);
        return {true, {}, 0};
    }
    QFile source(from);
    if (!source.copy(to))
        return {false, source.errorString(), source.error() == QFileDevice::PermissionsError ? 13 : 0};
    makePrivate(to);
    // The scratch archive is removed only after a successful copy; after a failed one the caller
    // still has it to save elsewhere.
    QFile::remove(from);
    return {true, {}, 0};
}

} // namespace

LocalBackupArchive::LocalBackupArchive(BackupArchiveDeps deps, Progress progress)
    : m_deps(std::move(deps)), m_progress(std::move(progress))
{
}

void LocalBackupArchive::report(const QString &step, int percent) const
{
    // Progress is optional: an archive built without a callback reports nothing.
    if (m_progress)
        m_progress(step, percent);
}

QCoro::Task<QString> LocalBackupArchive::downloadsDirectory(std::shared_ptr<PathProvider> paths)
{
    QString dir;
    try {
        dir = co_await paths->downloadsDirectory();
    } catch (...) {
        // Any failure of the downloads lookup is treated like an empty answer, so the documents
        // folder is used instead.
        dir.clear();
    }
    if (dir.isEmpty())
        dir = co_await paths->applicationDocumentsDirectory();
    co_return dir;
}

bool LocalBackupArchive::isPermissionDenied(const QString &errorText, int osErrorCode)
{
    const QString lower = errorText.toLower();
    // Matches either error wording case-insensitively, or the codes 1 and 13; for example,
    // "Permission denied: /x" with code 0 counts.
    return lower.contains(u"operation not permitted"_s) || lower.contains(u"permission denied"_s) ||
           lower.contains(u"not allowed"_s) || osErrorCode == 1 || osErrorCode == 13;
}

QCoro::Task<QByteArray> LocalBackupArchive::exportPreferencesSnapshot()
{
    const auto prefs = m_deps.preferences;
    // The store is loaded before all() is read.
    co_await prefs->ensureLoaded();
    ordered_json snapshot = ordered_json::object();
    const QVariantMap all = prefs->all();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QVariant &v = it.value();
        const std::string key = utf8(it.key());
        switch (v.typeId()) {
        case QMetaType::Bool:
            snapshot[key] = v.toBool();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            // Int and LongLong both become 64-bit JSON integers.
            snapshot[key] = std::int64_t(v.toLongLong());
            break;
        case QMetaType::Double:
            snapshot[key] = v.toDouble();
            break;
        case QMetaType::QString:
            snapshot[key] = utf8(v.toString());
            break;
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            ordered_json list = ordered_json::array();
            // A list is written only when every element is text; a list containing anything else
            // is left out whole, although its elements are converted while it is checked.
            bool texts = true;
            for (const QVariant &e : v.toList()) {
                texts = texts && e.typeId() == QMetaType::QString;
                list.push_back(utf8(e.toString()));
            }
            if (texts)
                snapshot[key] = std::move(list);
            break;
        }
        default:
            break;
        }
    }
    // ordered_json keeps insertion order, so keys appear in the order the store's map iterates
    // them.
    co_return QByteArray::fromStdString(snapshot.dump(2));
}

std::optional<QVariantMap> LocalBackupArchive::decodePreferencesSnapshot(const QByteArray &json)
{
    // parse throws on malformed JSON; the restore turns that into its invalid-settings message.
    const ordered_json doc = ordered_json::parse(json.toStdString());
    // Valid JSON that is not an object yields nothing rather than an exception.
    if (!doc.is_object())
        return std::nullopt;
    QVariantMap values;
    for (const auto &[key, value] : doc.items()) {
        if (auto v = importValue(value))
            values.insert(QString::fromStdString(key), *v);
    }
    return values;
}

QCoro::Task<> LocalBackupArchive::writeOtherMembers(QString databaseCopy, QString staging, QString documents,
                                                    QString members)
{
    report(u"Saving settings"_s, 25);
    const QByteArray snapshot = co_await exportPreferencesSnapshot();
    // The snapshot is written on the calling thread, before any of the pool work below starts.
    writeFile(QDir(staging).filePath(QString::fromLatin1(kSettingsMember)), snapshot);

    // The sales and the bill counts come from the copy the archive holds, not from the live file:
    // a sale saved since the copy is in neither. The copy has just been written, so it is read
    // from memory, while it is compressed.
    auto readSales = [databaseCopy]() -> std::pair<SalesCsv::CopyExport, QString> {
        try {
            return {SalesCsv::readCopy(databaseCopy), {}};
        } catch (const std::exception &e) {
            return {{}, QString::fromUtf8(e.what())};
        }
    };
    // Errors come back as text inside the pair rather than thrown, because the future carries only
    // a value from the pool thread.
    QFuture<std::pair<SalesCsv::CopyExport, QString>> reading = QtConcurrent::run(std::move(readSales));
    auto [sales, salesError] = co_await reading;
    if (!salesError.isEmpty())
        throw BackupException(salesError);
    QByteArray csv = std::move(sales.text);
    // The counts of live and archived bills go into the manifest as "active" and "archived".
    const BillCounts counts{sales.live, sales.archived};
    const PackageInfoData package = co_await m_deps.packageInfo->fromPlatform();
    const bool hasImages = QFileInfo(QDir(documents).filePath(u"item_images"_s)).isDir();
    const bool hasBranding = QFileInfo(QDir(documents).filePath(u"branding"_s)).isDir();
    // The includes list names the picture folders only when they exist, matching what the pool
    // work below copies.
    ordered_json includes = {"database", "settings_snapshot", "sales_export"};
    if (hasImages)
        includes.push_back("item_images");
    if (hasBranding)
        includes.push_back("branding");
    ordered_json manifest;
    manifest["format"] = kFormat;
    manifest["createdAt"] = utf8(isoUtcNow());
    manifest["appVersion"] = utf8(package.version);
    manifest["buildNumber"] = utf8(package.buildNumber);
    manifest["platform"] = "linux";
    manifest["database"] = kDatabaseMember;
    manifest["settings"] = kSettingsMember;
    manifest["salesCsv"] = kSalesMember;
    manifest["billCounts"] = ordered_json{{"active", counts.active}, {"archived", counts.archived}};
    manifest["includes"] = includes;
    writeFile(QDir(staging).filePath(u"manifest.json"_s), QByteArray::fromStdString(manifest.dump(2)));

    report(u"Copying pictures"_s, 30);
    // The CSV is moved into the lambda so that the pool thread owns it; writing the sales file,
    // copying the pictures and compressing staging into `members` all run there.
    std::function<void()> write = [staging, documents, members, csv = std::move(csv)] {
        writeFile(QDir(staging).filePath(QString::fromLatin1(kSalesMember)), csv);
        for (const QString &name : {u"item_images"_s, u"branding"_s}) {
            const QString from = QDir(documents).filePath(name);
            if (QFileInfo(from).isDir())
                copyDirectory(from, QDir(staging).filePath(name));
        }
        // The database is not in staging at this point: it still sits under the copy root and is
        // compressed separately.
        ZipFolder::write(staging, members);
    };
    co_await onPoolThread(std::move(write));
}

QCoro::Task<> LocalBackupArchive::buildZipFile(QString target)
{
    report(u"Preparing the database"_s, 0);
    // The database is taken from the live accessor at each build, not kept between builds.
    const auto db = m_deps.database();
    const auto paths = m_deps.paths;
    const QString temp = co_await paths->temporaryDirectory();
    const QString documents = co_await paths->applicationDocumentsDirectory();
    const QString stamp = ScratchPaths::millisecondsNow();
    // One millisecond stamp names every scratch path of this build, so the staging folder, copy
    // and parts belong together and are cleaned up together.
    const QString staging = ScratchPaths::path(ScratchPaths::backupStaging, temp, stamp);
    // The database copy is compressed apart from the other members, each on a pool thread of its
    // own, into these two parts; the archive then takes both as they are.
    const QString copyRoot = ScratchPaths::path(ScratchPaths::backupDatabaseCopy, temp, stamp);
    const QString databasePart = ScratchPaths::path(ScratchPaths::backupDatabasePart, temp, stamp);
    const QString membersPart = ScratchPaths::path(ScratchPaths::backupMembersPart, temp, stamp);
    const QString copy = QDir(copyRoot).filePath(QString::fromLatin1(kDatabaseMember));
    std::exception_ptr failure;
    try {
        // Both data subfolders must exist: the copy is written under data/ in the copy root, and
        // the other members are written under data/ in staging.
        if (!QDir().mkpath(QDir(staging).filePath(u"data"_s)) || !QDir().mkpath(QDir(copyRoot).filePath(u"data"_s)))
            throw BackupException(u"Could not prepare the backup in "_s + temp);
        ScratchPaths::reached(ScratchPaths::Stage::backupStaged);
        const QString dbPath = QDir(documents).filePath(QString::fromLatin1(AppDatabase::fileName));
        // A missing database file stops the build before any copy is made.
        if (!QFileInfo::exists(dbPath))
            throw BackupException(u"Database not found"_s);

        report(u"Copying the database"_s, 5);
        co_await snapshotDatabase(*db, copy);
        ScratchPaths::reached(ScratchPaths::Stage::backupDatabaseCopied);

        // Shared with the pool thread: until the other members are done, database compression
        // reports nothing, so its progress never jumps ahead of their 25 to 35 steps.
        auto othersDone = std::make_shared<std::atomic_bool>(false);
        // QPointer lets the pool thread skip reporting once the application object is gone; each
        // report is queued to it so that the progress callback runs on the UI thread.
        QPointer<QObject> app = QCoreApplication::instance();
        Progress progress = m_progress;
        std::function<void()> compressDatabase = [copyRoot, databasePart, progress, app, othersDone] {
            // The done fraction maps onto 35 to 99; for example, 0.5 gives 35 + 32 = 67, and the
            // final "Done" step sets 100.
            ZipFolder::write(copyRoot, databasePart, [&](double done) {
                if (progress && app && *othersDone)
                    QMetaObject::invokeMethod(
                        app, [progress, done] { progress(u"Compressing"_s, 35 + int(done * 64)); },
                        Qt::QueuedConnection);
            });
        };
        // The task starts without being awaited, so database compression runs while
        // writeOtherMembers proceeds below.
        QCoro::Task<> compressing = onPoolThread(std::move(compressDatabase));
        std::exception_ptr othersFailure;
        // A failure of the other members is held until compression ends, so the pool thread never
        // works on scratch folders that cleanup is removing.
        try {
            co_await writeOtherMembers(copy, staging, documents, membersPart);
            report(u"Compressing"_s, 35);
            *othersDone = true;
        } catch (...) {
            othersFailure = std::current_exception();
        }
        // Compression is awaited in every case; its own failure is raised here, before
        // othersFailure is considered.
        co_await compressing;
        if (othersFailure)
            std::rethrow_exception(othersFailure);
        ScratchPaths::reached(ScratchPaths::Stage::backupPartsWritten);

        std::function<void()> assemble = [copy, staging, target, databasePart, membersPart] {
            // The rename puts the database copy at its member path inside staging just before the
            // final write.
            if (!QFile::rename(copy, QDir(staging).filePath(QString::fromLatin1(kDatabaseMember))))
                throw BackupException(u"Could not prepare the backup in "_s + staging);
            ZipFolder::write(staging, target, {}, {}, {databasePart, membersPart});
        };
        co_await onPoolThread(std::move(assemble));
        ScratchPaths::reached(ScratchPaths::Stage::backupArchiveBuilt);
        report(u"Done"_s, 100);
    } catch (...) {
        failure = std::current_exception();
    }
    // The scratch copies of the shop are large: removed off the UI thread.
    std::function<void()> cleanUp = [staging, copyRoot, databasePart, membersPart] {
        removeScratchFolder(staging);
        removeScratchFolder(copyRoot);
        removeScratchFile(databasePart);
        removeScratchFile(membersPart);
    };
    co_await onPoolThread(std::move(cleanUp));
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<QString> LocalBackupArchive::createAndSaveToDownloads()
{
    const auto paths = m_deps.paths;
    // The final name carries the local second-resolution stamp from nowStamp.
    const QString name = u"zembira_backup_"_s + nowStamp() + u".zip"_s;
    // Built under a scratch name: only a saved archive carries the name of a finished backup.
    const QString tempDir = co_await paths->temporaryDirectory();
    const QString temp = ScratchPaths::path(ScratchPaths::backupArchive, tempDir, ScratchPaths::millisecondsNow());
    co_await buildZipFile(temp);
    ScratchPaths::reached(ScratchPaths::Stage::backupArchiveSaving);

    QString copyError;
    int osError = 0;
    try {
        const QString downloads = co_await downloadsDirectory(paths);
        // A downloads folder that cannot be created counts as a permission error, so the save
        // dialog is offered.
        if (!QDir().mkpath(downloads)) {
            copyError = u"Permission denied: "_s + downloads;
        } else {
            const QString target = QDir(downloads).filePath(name);
            // A copy of hundreds of megabytes: made on a pool thread, so the till stays free.
            auto copying = [temp, target] { return copyArchive(temp, target); };
            const CopyOutcome copied = co_await QtConcurrent::run(std::move(copying));
            // On success copyArchive has already moved or removed the scratch archive, so nothing
            // is left to clean.
            if (copied.copied)
                co_return target;
            copyError = copied.error;
            osError = copied.osError;
        }
    } catch (const std::exception &e) {
        // A thrown error has no OS code, so only its text decides whether the dialog is offered.
        copyError = AppLog::describe(e);
    }

    // Without a permission problem, or with no dialog set, the scratch archive is removed and the
    // backup fails with the copy error.
    if (!isPermissionDenied(copyError, osError) || !m_saveDialog) {
        std::function<void()> removeTemp = [temp] { QFile::remove(temp); };
        co_await onPoolThread(std::move(removeTemp));
        throw BackupException(u"Could not save the backup to Downloads: "_s + copyError);
    }
    std::exception_ptr failure;
    QString chosen;
    try {
        chosen = co_await m_saveDialog(u"Save Zembira backup"_s, name);
        // An empty path from the dialog means the user cancelled.
        if (chosen.isEmpty())
            throw BackupException(u"Backup cancelled."_s);
        // The extension is checked case-insensitively; for example, "shop" becomes "shop.zip"
        // while "shop.ZIP" stays as it is.
        if (!chosen.toLower().endsWith(u".zip"_s))
            chosen += u".zip"_s;
        auto copying = [temp, chosen] { return copyArchive(temp, chosen); };
        const CopyOutcome copied = co_await QtConcurrent::run(std::move(copying));
        if (!copied.copied)
            throw BackupException(u"Could not save the backup to "_s + chosen);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a successful copy the scratch file is already gone; after a failure this frees its
    // space before the error is raised.
    std::function<void()> removeTemp = [temp] { QFile::remove(temp); };
    co_await onPoolThread(std::move(removeTemp));
    if (failure)
        std::rethrow_exception(failure);
    co_return chosen;
}

QCoro::Task<> LocalBackupArchive::restoreFromZipFile(QString path)
{
    const auto paths = m_deps.paths;
    const QString documents = co_await paths->applicationDocumentsDirectory();
    // Extracted beside the live files, so every swap is a rename on one file system.
    const QString root = ScratchPaths::path(ScratchPaths::restoreStaging, documents, ScratchPaths::millisecondsNow());
    std::exception_ptr failure;
    try {
        report(u"Extracting"_s, 0);
        QPointer<QObject> app = QCoreApplication::instance();
        Progress progress = m_progress;
        // runCatching turns extraction errors into text for this thread; progress maps onto 0 to
        // 60, so 0.5 gives 30, before the replacement step at 70.
        auto extract = [path, root, progress, app]() -> QString {
            return runCatching([&] {
                // The sales CSV is for the user's spreadsheet; a restore has no use for it.
                ZipFolder::extract(path, root,
                                   [&](double done) {
                                       if (progress && app)
                                           QMetaObject::invokeMethod(
                                               app, [progress, done] { progress(u"Extracting"_s, int(done * 60)); },
                                               Qt::QueuedConnection);
                                   },
                                   {QString::fromLatin1(kSalesMember)});
            });
        };
        const QString extractError = co_await QtConcurrent::run(std::move(extract));
        if (!extractError.isEmpty())
            throw BackupException(extractError);

        const QDir extracted(root);
        QString database;
        const QString manifestPath = extracted.filePath(u"manifest.json"_s);
        // With a manifest, the format and database path come from it; an archive without one falls
        // back to the search below.
        if (QFileInfo::exists(manifestPath)) {
            QFile f(manifestPath);
            if (!f.open(QIODevice::ReadOnly))
                throw BackupException(u"Invalid backup: the manifest cannot be read"_s);
            ordered_json manifest;
            try {
                manifest = ordered_json::parse(f.readAll().toStdString());
            } catch (const std::exception &) {
                throw BackupException(u"Invalid backup: the manifest is not valid JSON"_s);
            }
            if (!manifest.is_object())
                throw BackupException(u"Invalid backup: the manifest is not valid JSON"_s);
            QString format;
            // A missing or null format is accepted; a format that is not text is compared as its
            // JSON text, so it never matches.
            if (manifest.contains("format") && !manifest["format"].is_null())
                format = manifest["format"].is_string() ? QString::fromStdString(manifest["format"].get<std::string>())
                                                        : QString::fromStdString(manifest["format"].dump());
            if (!format.isEmpty() && format != QLatin1String(kFormat))
                throw BackupException(u"Unsupported backup format: "_s + format);
            QString member = QString::fromLatin1(kDatabaseMember);
            if (manifest.contains("database") && manifest["database"].is_string())
                member = QString::fromStdString(manifest["database"].get<std::string>());
            // The member path is cleaned and must stay under the extraction root; for example,
            // "../x.sqlite" resolves outside it and is refused.
            database = QDir::cleanPath(extracted.filePath(member));
            if (!database.startsWith(extracted.absolutePath() + u'/') || !QFileInfo(database).isFile())
                throw BackupException(u"Invalid backup: database file missing"_s);
        } else {
            // Without a manifest, the standard member path is tried, then the database file name
            // at the root, then the first .sqlite file found anywhere in the tree.
            for (const QString &candidate :
                 {QString::fromLatin1(kDatabaseMember), QString::fromLatin1(AppDatabase::fileName)}) {
                if (QFileInfo(extracted.filePath(candidate)).isFile()) {
                    database = extracted.filePath(candidate);
                    break;
                }
            }
            if (database.isEmpty()) {
                QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString file = it.next();
                    if (file.endsWith(u".sqlite"_s) && it.fileInfo().isFile()) {
                        database = file;
                        break;
                    }
                }
            }
            if (database.isEmpty())
                throw BackupException(u"Invalid backup: no database (.sqlite) found in ZIP"_s);
        }

        ReplacementSet set;
        set.stagingRoot = root;
        set.stagedDatabase = database;
        // Picture folders are staged only when present; an absent folder is not part of the
        // replacement set.
        for (const QString &name : {u"item_images"_s, u"branding"_s}) {
            if (QFileInfo(extracted.filePath(name)).isDir())
                set.stagedFolders.append({name, extracted.filePath(name)});
        }
        const QString settings = extracted.filePath(QString::fromLatin1(kSettingsMember));
        if (QFileInfo(settings).isFile()) {
            QFile f(settings);
            // A settings file that cannot be opened is skipped and the restore goes on without
            // preferences; only invalid JSON aborts it.
            if (f.open(QIODevice::ReadOnly)) {
                try {
                    // A snapshot that is valid JSON but not an object leaves preferences empty.
                    set.preferences = decodePreferencesSnapshot(f.readAll());
                } catch (const std::exception &) {
                    throw BackupException(u"Invalid backup: the settings snapshot is not valid JSON"_s);
                }
            }
        }
        ScratchPaths::reached(ScratchPaths::Stage::restoreStaged);
        report(u"Replacing the data"_s, 70);
        // The replacement takes the live database accessor rather than an open database, so it
        // works on whichever one is current.
        DatabaseReplacement replacement(m_deps.database, m_deps.preferences, documents);
        co_await replacement.replace(std::move(set));
        report(u"Done"_s, 100);
    } catch (...) {
        failure = std::current_exception();
    }
    // What is left of the extraction can be the whole database (a refused restore): removed off
    // the UI thread.
    std::function<void()> removeExtraction = [root] { removeScratchFolder(root); };
    // The extraction is removed after success and failure alike, before any failure is raised
    // again.
    co_await onPoolThread(std::move(removeExtraction));
    if (failure)
        std::rethrow_exception(failure);
}
