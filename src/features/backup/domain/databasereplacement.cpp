#include "features/backup/domain/databasereplacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "core/database/appdatabase.h"
#include "core/logging/applog.h"
#include "core/platform/preferences.h"
#include "features/backup/data/backupexception.h"
#include "features/backup/data/databasesnapshot.h"
#include "features/backup/data/writeback.h"
#include "features/backup/domain/scratchpaths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int g_failAtStep = -1;
int g_crashAtStep = -1;

struct SimulatedCrash
{
};

// One live file or folder and what takes its place.
struct SwapItem
{
    QString live;
    QString aside;  // where the live one is kept until the swap succeeded
    QString staged; // empty: nothing new comes in (a companion file the new database lacks)
    bool hadOld = false;
};

// A preference value as it was before the import, with its type kept.
QJsonObject describeValue(const std::optional<QVariant> &value)
{
    if (!value)
        return {{u"had"_s, false}};
    QJsonObject o{{u"had"_s, true}};
    switch (value->typeId()) {
    case QMetaType::Bool:
        o[u"type"_s] = u"bool"_s;
        o[u"value"_s] = value->toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        o[u"type"_s] = u"int"_s;
        // As text: a double cannot carry every 64-bit integer.
        o[u"value"_s] = QString::number(value->toLongLong());
        break;
    case QMetaType::Double:
        o[u"type"_s] = u"double"_s;
        o[u"value"_s] = value->toDouble();
        break;
    case QMetaType::QString:
        o[u"type"_s] = u"string"_s;
        o[u"value"_s] = value->toString();
        break;
    default:
        o[u"type"_s] = u"stringlist"_s;
        o[u"value"_s] = QJsonArray::fromStringList(value->toStringList());
        break;
    }
    return o;
}

QCoro::Task<bool> writePreference(Preferences &prefs, const QString &key, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        co_return co_await prefs.setBool(key, value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        co_return co_await prefs.setInt(key, value.toLongLong());
    case QMetaType::Double:
        co_return co_await prefs.setDouble(key, value.toDouble());
    case QMetaType::QString:
        co_return co_await prefs.setString(key, value.toString());
    default:
        co_return co_await prefs.setStringList(key, value.toStringList());
    }
}

QCoro::Task<> restorePreferences(Preferences &prefs, const QJsonObject &previous)
{
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        const QString key = it.key();
        if (!o.value(u"had"_s).toBool()) {
            co_await prefs.remove(key);
            continue;
        }
        const QString type = o.value(u"type"_s).toString();
        const QJsonValue v = o.value(u"value"_s);
        if (type == u"bool")
            co_await prefs.setBool(key, v.toBool());
        else if (type == u"int")
            co_await prefs.setInt(key, v.toString().toLongLong());
        else if (type == u"double")
            co_await prefs.setDouble(key, v.toDouble());
        else if (type == u"string")
            co_await prefs.setString(key, v.toString());
        else {
            QStringList list;
            for (const QJsonValue &e : v.toArray())
                list << e.toString();
            co_await prefs.setStringList(key, list);
        }
    }
}

bool pathExists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

bool renamePath(const QString &from, const QString &to)
{
    return QDir().rename(from, to);
}

void removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Puts every item back as it was before the swap began, whichever renames had happened. False
// when something could not be put back: what is still set aside then stays there, and running
// this again later picks up where it stopped.
bool undoItems(const QList<SwapItem> &items)
{
    bool whole = true;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const SwapItem &item = *it;
        const bool newCameIn = !item.staged.isEmpty() && !pathExists(item.staged) && pathExists(item.live);
        if (item.hadOld) {
            if (pathExists(item.aside)) {
                if (pathExists(item.live)) {
                    // The new one came in: send it back to staging (or drop it), then the old one returns.
                    if (item.staged.isEmpty() || pathExists(item.staged) || !renamePath(item.live, item.staged))
                        removePath(item.live);
                }
                if (!renamePath(item.aside, item.live)) {
                    AppLog::e(LogTag::backup, u"Could not put back "_s + item.live, u"rename failed"_s);
                    whole = false;
                }
            }
        } else if (newCameIn) {
            if (!renamePath(item.live, item.staged))
                removePath(item.live);
            // A restored companion file left beside the old database would be read as part of it.
            if (pathExists(item.live)) {
                AppLog::e(LogTag::backup, u"Could not take back "_s + item.live, u"rename and removal failed"_s);
                whole = false;
            }
        }
    }
    return whole;
}

// After a failed swap was undone: once all is back, the set-aside folder and the marker go and
// the failure stands. Otherwise the set-aside folder may hold the shop's only copy: it stays, and
// so does the marker, so the next start puts the rest back; the error then says where it is.
std::exception_ptr settleFailedSwap(std::exception_ptr failure, bool putBack, const QString &asideDir,
                                    const QString &markerPath)
{
    if (putBack) {
        QDir(asideDir).removeRecursively();
        QFile::remove(markerPath);
        return failure;
    }
    AppLog::e(LogTag::backup, u"A failed restore left the old data in "_s + asideDir, AppLog::describe(failure));
    QString reason;
    try {
        std::rethrow_exception(failure);
    } catch (const BackupException &e) {
        reason = e.sentence();
    } catch (...) {
        reason = AppLog::describe(failure);
    }
    if (!reason.endsWith(u'.'))
        reason += u'.';
    return std::make_exception_ptr(BackupException(reason + u" The old data could not be put back: it is kept in "_s +
                                                   asideDir + u", and the next start tries again."_s));
}

QJsonArray itemsToJson(const QList<SwapItem> &items)
{
    QJsonArray array;
    for (const SwapItem &i : items)
        array.append(
            QJsonObject{{u"live"_s, i.live}, {u"aside"_s, i.aside}, {u"staged"_s, i.staged}, {u"hadOld"_s, i.hadOld}});
    return array;
}

QList<SwapItem> itemsFromJson(const QJsonArray &array)
{
    QList<SwapItem> items;
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        items << SwapItem{o.value(u"live"_s).toString(), o.value(u"aside"_s).toString(),
                          o.value(u"staged"_s).toString(), o.value(u"hadOld"_s).toBool()};
    }
    return items;
}

bool writeMarker(const QString &path, const QJsonObject &marker)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Written out before the commit, which would rename a file whose buffered bytes a full disk
    // refused into place all the same: the next start would find a marker that names nothing.
    const QByteArray bytes = QJsonDocument(marker).toJson(QJsonDocument::Indented);
    return file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

void step(int &counter)
{
    ScratchPaths::reached(ScratchPaths::Stage::swapStep);
    if (counter == g_crashAtStep)
        throw SimulatedCrash{};
    if (counter++ == g_failAtStep)
        throw BackupException(u"Injected failure at step "_s + QString::number(counter - 1));
}

// The files and folders a restore swaps: the database with its companions, then each staged folder.
QList<SwapItem> swapItemsFor(const ReplacementSet &set, const QDir &docs, const QString &asideDir)
{
    const QString dbPath = docs.filePath(QString::fromLatin1(AppDatabase::fileName));
    QList<SwapItem> items;
    items << SwapItem{dbPath, QDir(asideDir).filePath(QString::fromLatin1(AppDatabase::fileName)), set.stagedDatabase,
                      pathExists(dbPath)};
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString live = dbPath + QLatin1String(suffix);
        const QString staged = set.stagedDatabase + QLatin1String(suffix);
        items << SwapItem{live, QDir(asideDir).filePath(QFileInfo(live).fileName()),
                          pathExists(staged) ? staged : QString(), pathExists(live)};
    }
    for (const auto &[name, staged] : set.stagedFolders) {
        const QString live = docs.filePath(name);
        items << SwapItem{live, QDir(asideDir).filePath(name), staged, pathExists(live)};
    }
    return items;
}

// Sets every old file aside, then moves every staged one into its place; the first failure ends it.
// One that is gone by the time it is set aside (SQLite removes a journal as its write ends, and its
// WAL files as the database closes) has nothing to set aside: from then on it counts as not there
// before, so that an undo takes back what came in its place.
std::exception_ptr moveItems(QList<SwapItem> &items, int &counter)
{
    try {
        for (SwapItem &item : items) {
            if (!item.hadOld)
                continue;
            step(counter);
            if (renamePath(item.live, item.aside))
                continue;
            if (pathExists(item.live))
                throw BackupException(u"Could not set aside "_s + item.live);
            item.hadOld = false;
        }
        for (const SwapItem &item : items) {
            if (item.staged.isEmpty())
                continue;
            step(counter);
            if (!renamePath(item.staged, item.live))
                throw BackupException(u"Could not move the restored data into "_s + item.live);
        }
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

void DatabaseReplacement::failAtStepForTests(int stepIndex)
{
    g_failAtStep = stepIndex;
}

void DatabaseReplacement::crashAtStepForTests(int stepIndex)
{
    g_crashAtStep = stepIndex;
}

DatabaseReplacement::DatabaseReplacement(Live<AppDatabase> database, std::shared_ptr<Preferences> preferences,
                                         QString documentsDirectory)
    : m_database(std::move(database)), m_preferences(std::move(preferences)), m_documents(std::move(documentsDirectory))
{
}

QCoro::Task<> DatabaseReplacement::replace(ReplacementSet set)
{
    // Nothing live changes until the new database has shown it can serve as the shop's.
    co_await verifyDatabaseFile(set.stagedDatabase);

    const auto prefs = m_preferences;
    co_await prefs->ensureLoaded();

    const QDir docs(m_documents);
    const QString asideDir =
        ScratchPaths::path(ScratchPaths::restoreAside, m_documents, ScratchPaths::millisecondsNow());
    const QString markerPath = docs.filePath(QString::fromLatin1(kMarkerName));

    QList<SwapItem> items = swapItemsFor(set, docs, asideDir);

    QJsonObject previousPrefs;
    if (set.preferences) {
        const QVariantMap current = prefs->all();
        for (auto it = set.preferences->begin(); it != set.preferences->end(); ++it)
            previousPrefs[it.key()] =
                describeValue(current.contains(it.key()) ? std::optional(current.value(it.key())) : std::nullopt);
    }

    QJsonObject marker{{u"phase"_s, u"swapping"_s},
                       {u"aside"_s, asideDir},
                       {u"staging"_s, set.stagingRoot},
                       {u"items"_s, itemsToJson(items)},
                       {u"preferences"_s, previousPrefs}};
    // The marker is saved with a disk sync: on a pool thread, not the UI thread. It is saved while
    // the live database is still open, so that from the moment the database is dropped to the last
    // rename no event is handled: nothing can open the old file in between.
    auto saveSwapping = [markerPath, marker] { return writeMarker(markerPath, marker); };
    QFuture<bool> swappingSaved = QtConcurrent::run(std::move(saveSwapping));
    const bool markerWritten = co_await swappingSaved;
    // The folder for the old files is made once the marker that names it is saved, so the next
    // start's recovery knows of every such folder.
    if (!markerWritten || !QDir().mkpath(asideDir)) {
        QFile::remove(markerPath);
        throw BackupException(u"Could not prepare the restore in "_s + m_documents);
    }
    ScratchPaths::reached(ScratchPaths::Stage::swapPrepared);

    // The live database closes before any file moves; a failed close ends the restore here, with
    // nothing of the restore left behind.
    {
        std::exception_ptr closeError;
        try {
            const auto live = m_database();
            co_await live->close();
        } catch (...) {
            closeError = std::current_exception();
        }
        m_database.drop();
        if (closeError) {
            QFile::remove(markerPath);
            QDir(asideDir).removeRecursively();
            throw BackupException(u"Could not close the database: "_s + AppLog::describe(closeError));
        }
    }

    int counter = 0;
    std::exception_ptr failure = moveItems(items, counter);
    if (!failure && set.preferences) {
        try {
            for (auto it = set.preferences->begin(); it != set.preferences->end(); ++it) {
                step(counter);
                const bool written = co_await writePreference(*prefs, it.key(), it.value());
                if (!written)
                    throw BackupException(u"Could not restore the setting "_s + it.key());
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const SimulatedCrash &) {
            throw BackupException(u"Simulated crash"_s);
        } catch (...) {
        }
        const bool putBack = undoItems(items);
        // The old file is back in place: the database is made again for it now, before anything
        // else runs, so that whatever checks a newly made database (start-up checks each one for
        // damage) does so first and says again what stands, not only once something uses it.
        if (putBack)
            m_database();
        if (set.preferences)
            co_await restorePreferences(*prefs, previousPrefs);
        std::rethrow_exception(settleFailedSwap(failure, putBack, asideDir, markerPath));
    }

    marker[u"phase"_s] = u"done"_s;
    auto saveDone = [markerPath, marker] { writeMarker(markerPath, marker); };
    QFuture<void> doneSaved = QtConcurrent::run(std::move(saveDone));
    co_await doneSaved;
    ScratchPaths::reached(ScratchPaths::Stage::swapDone);
    // The set-aside database is as large as the shop: removed off the UI thread, in slices, so a
    // sale made right after the restore does not wait for its blocks to be freed.
    auto removeAside = [asideDir] { removeScratchFolder(asideDir); };
    QFuture<void> asideRemoved = QtConcurrent::run(std::move(removeAside));
    co_await asideRemoved;
    ScratchPaths::reached(ScratchPaths::Stage::swapAsideRemoved);
    QFile::remove(markerPath);
}

QCoro::Task<> DatabaseReplacement::recoverInterruptedSwap(QString documentsDirectory, Preferences &preferences)
{
    const QString markerPath = QDir(documentsDirectory).filePath(QString::fromLatin1(kMarkerName));
    QFile file(markerPath);
    if (!file.exists())
        co_return;
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog::e(LogTag::backup, u"Could not read the restore marker"_s, file.errorString());
        co_return;
    }
    const QJsonObject marker = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    const QList<SwapItem> items = itemsFromJson(marker.value(u"items"_s).toArray());
    if (marker.value(u"phase"_s).toString() != u"done") {
        AppLog::w(LogTag::backup, u"A restore was interrupted; the data before it is put back"_s);
        const bool putBack = undoItems(items);
        co_await preferences.ensureLoaded();
        co_await restorePreferences(preferences, marker.value(u"preferences"_s).toObject());
        if (!putBack) {
            // Nothing is removed: the set-aside folder may hold the shop's only copy, and the
            // marker makes the next start try again. The shop does not open on data that the
            // next start would take away again.
            const QString kept = marker.value(u"aside"_s).toString();
            AppLog::e(LogTag::backup, u"An interrupted restore left the old data in "_s + kept,
                      u"it could not all be put back"_s);
            const QString text =
                u"A restore was interrupted, and the data from before it could not all be put back. It is kept in "_s +
                kept + u"; the next start tries again."_s;
            throw std::runtime_error(text.toStdString());
        }
    }
    const QString aside = marker.value(u"aside"_s).toString();
    const QString staging = marker.value(u"staging"_s).toString();
    // Only folders of our own naming inside the documents folder are ever removed here.
    for (const QString &dir : {aside, staging}) {
        const QFileInfo info(dir);
        if (!dir.isEmpty() && info.absolutePath() == QFileInfo(documentsDirectory).absoluteFilePath() &&
            ScratchPaths::isScratch(ScratchPaths::Place::documents, info.fileName()))
            QDir(dir).removeRecursively();
    }
    QFile::remove(markerPath);
}
