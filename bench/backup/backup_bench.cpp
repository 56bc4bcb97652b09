// The full backup and the archive restore on the large generated shop, through the host's real
// plug-ins (preference file, paths) over a scratch data folder, each beside the bare work at the
// same durability: SQLite's online backup into a scratch file and libzip writing it at level 6;
// libzip extracting the database member and renaming it into place. Also reported: the longest
// wait of a small store job submitted every 5 ms while a backup runs.

#include <sqlite3.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "widgetsbenchmain.h"
#include "core/database/appdatabase.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "features/backup/domain/backupservice.h"
#include "features/backup/domain/localbackuparchive.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A data folder holding a copy of the large shop, served by the host's own plug-ins.
struct Installation
{
    QTemporaryDir dir;
    BinaryMessenger messenger;
    QWidget window;
    std::unique_ptr<PluginRegistry> registry;
    std::unique_ptr<ProviderContainer> container;

    Installation()
    {
        qputenv("ZEMBIRA_DATA_DIR", dir.path().toUtf8());
        QDir().mkpath(documents());
        QFile::copy(LargeShop::fromEnvironment().file(), documents() + u"/pos_zembira.sqlite"_s);
        registry = std::make_unique<PluginRegistry>(&messenger, &window);
        RegisterGeneratedPlugins(registry.get());
        container = std::make_unique<ProviderContainer>(&messenger);
    }
    QString documents() const { return dir.path() + u"/documents"_s; }
};

void FullBackupOurs(benchmark::State &state)
{
    Installation install;
    const QString target = install.dir.path() + u"/b.zip"_s;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        LocalBackupArchive archive(backupArchiveDeps(*install.container));
        awaitTask(archive.buildZipFile(target));
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["MB"] = QFileInfo(target).size() / 1e6;
}

void FullBackupBare(benchmark::State &state)
{
    const QString source = LargeShop::fromEnvironment().file();
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"copy.sqlite"_s);
    const QString target = dir.filePath(u"b.zip"_s);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        sqlite3 *src = nullptr, *dst = nullptr;
        sqlite3_open_v2(source.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
        QFile::remove(copy);
        sqlite3_open(copy.toUtf8().constData(), &dst);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(dst);
        sqlite3_close(src);
        int err = 0;
        zip_t *z = zip_open(target.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        const zip_int64_t i = zip_file_add(z, "data/pos_zembira.sqlite",
                                           zip_source_file(z, copy.toUtf8().constData(), 0, -1), ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 6);
        zip_close(z);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

QString archiveOfTheShop()
{
    static QTemporaryDir keep;
    static QString path;
    if (path.isEmpty()) {
        Installation install;
        path = keep.filePath(u"shop.zip"_s);
        LocalBackupArchive archive(backupArchiveDeps(*install.container));
        awaitTask(archive.buildZipFile(path));
    }
    return path;
}

void RestoreOurs(benchmark::State &state)
{
    const QString zip = archiveOfTheShop();
    Installation install;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        LocalBackupArchive archive(backupArchiveDeps(*install.container));
        awaitTask(archive.restoreFromZipFile(zip));
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void RestoreBare(benchmark::State &state)
{
    const QString zip = archiveOfTheShop();
    QTemporaryDir dir;
    const QString live = dir.filePath(u"pos_zembira.sqlite"_s);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        int err = 0;
        zip_t *z = zip_open(zip.toUtf8().constData(), ZIP_RDONLY, &err);
        zip_file_t *f = zip_fopen(z, "data/pos_zembira.sqlite", 0);
        const QString staged = dir.filePath(u"staged.sqlite"_s);
        QFile out(staged);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (zip_int64_t n; (n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0;)
            out.write(buffer.constData(), n);
        out.close();
        zip_fclose(f);
        zip_discard(z);
        ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(live).constData());
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

// Small store jobs every 5 ms while a backup runs; the longest one's wait, in milliseconds.
void LongestStoreWaitDuringBackup(benchmark::State &state)
{
    Installation install;
    const QString target = install.dir.path() + u"/b.zip"_s;
    for (auto _ : state) {
        auto db = install.container->read(appDatabaseProvider);
        double longest = 0;
        int jobs = 0;
        bool done = false;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            auto job = [](Connection &c) { return c.query(u"SELECT COUNT(*) FROM items"_s).executeStep(); };
            auto started = std::make_shared<QElapsedTimer>();
            started->start();
            [](std::shared_ptr<AppDatabase> d, decltype(job) j, std::shared_ptr<QElapsedTimer> s, double *worst,
               int *count) -> QCoro::Task<> {
                co_await d->run(std::move(j));
                *worst = std::max(*worst, s->nsecsElapsed() / 1e6);
                ++*count;
            }(db, job, started, &longest, &jobs);
        });
        tick.start();
        LocalBackupArchive archive(backupArchiveDeps(*install.container));
        awaitTask(archive.buildZipFile(target));
        done = true;
        tick.stop();
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        state.counters["longest_wait_ms"] = longest;
        state.counters["jobs"] = jobs;
        benchmark::DoNotOptimize(done);
    }
}

BENCHMARK(FullBackupOurs)->Name("FullBackup/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(FullBackupBare)->Name("FullBackup/bare")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(RestoreOurs)->Name("ArchiveRestore/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(RestoreBare)->Name("ArchiveRestore/bare")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(LongestStoreWaitDuringBackup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

ZEMBIRA_WIDGETS_BENCH_MAIN()
