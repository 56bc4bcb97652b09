// The full backup and the archive restore on the large generated shop, through the host's real
// plug-ins (the preference file, paths) over a scratch data folder, each beside the same work done
// bare: SQLite's online backup into a scratch file (no journal, no sync, as ours) and libzip
// writing it at level 6; libzip extracting the database member and renaming it into place. Each
// twice: warm (the same container again, files in the page cache) and cold (a fresh container,
// every file it reads first dropped from the page cache, as after a restart). Also reported: how
// long a store job waits while a backup runs, for a small read every 5 ms and the register's whole
// checkout of a sale with 50 ms between sales, and the UI thread's longest stall meanwhile.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <vector>

#include "widgetsbenchmain.h"
#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "features/backup/domain/databaserestore.h"
#include "features/backup/domain/localbackuparchive.h"
#include "features/billing/domain/billingcontroller.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the file's pages out and drops them from the page cache: the next read comes from disk.
void dropFromPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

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
        QFile::copy(LargeShop::fromEnvironment().file(), database());
        registry = std::make_unique<PluginRegistry>(&messenger, &window);
        RegisterGeneratedPlugins(registry.get());
        container = std::make_unique<ProviderContainer>(&messenger);
    }
    ~Installation()
    {
        if (container->exists(appDatabaseProvider))
            awaitTask(container->read(appDatabaseProvider)->close());
    }
    QString documents() const { return dir.path() + u"/documents"_s; }
    QString database() const { return documents() + u"/pos_zembira.sqlite"_s; }
    void buildArchive(const QString &target, LocalBackupArchive::Progress progress = {})
    {
        LocalBackupArchive archive(backupArchiveDeps(*container), std::move(progress));
        awaitTask(archive.buildZipFile(target));
    }
};

void bareBackup(const QString &source, const QString &copy, const QString &target)
{
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(source.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    QFile::remove(copy);
    sqlite3_open(copy.toUtf8().constData(), &dst);
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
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
    QFile::remove(copy);
}

void bareRestore(const QString &zip, const QString &staged, const QString &live)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int err = 0;
    zip_t *z = zip_open(zip.toUtf8().constData(), ZIP_RDONLY, &err);
    zip_file_t *f = zip_fopen(z, "data/pos_zembira.sqlite", 0);
    QFile out(staged);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (zip_int64_t n; (n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0;)
        out.write(buffer.constData(), n);
    out.close();
    zip_fclose(f);
    zip_discard(z);
    ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(live).constData());
}

// The restore's own check done bare between the extraction and the rename: SQLite's quick check
// of the extracted file. The floor of any restore that keeps its checks.
void bareCheckedRestore(const QString &zip, const QString &staged, const QString &live)
{
    const QString checked = staged + u".checked"_s;
    bareRestore(zip, staged, checked);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(checked.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr);
    const bool ok = sqlite3_step(q) == SQLITE_ROW &&
                    std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(q, 0))) == "ok";
    sqlite3_finalize(q);
    sqlite3_close(db);
    if (ok)
        ::rename(QFile::encodeName(checked).constData(), QFile::encodeName(live).constData());
}

// Times `work` once in each run. `prepare` comes first in each run, untimed, and what it returns
// lives through the run: nothing for a warm run; for a cold one, a fresh container or file whose
// pages were dropped from the page cache.
template <class Prepare, class Work> void timedRuns(benchmark::State &state, Prepare prepare, Work work)
{
    for (auto _ : state) {
        auto prepared = prepare();
        QElapsedTimer t;
        t.start();
        work(prepared);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

int warm()
{
    return 0;
}

// A fresh container over a fresh copy of the shop, as after a restart: the database and `alsoCold`
// are read from the disk again.
std::unique_ptr<Installation> coldInstallation(const QStringList &alsoCold = {})
{
    auto install = std::make_unique<Installation>();
    dropFromPageCache(install->database());
    for (const QString &path : alsoCold)
        dropFromPageCache(path);
    return install;
}

// A copy of the shop at `path` for the bare side, read from the disk again.
QString coldCopyOfTheShop(const QString &path)
{
    QFile::remove(path);
    QFile::copy(LargeShop::fromEnvironment().file(), path);
    dropFromPageCache(path);
    return path;
}

void FullBackupOurs(benchmark::State &state)
{
    Installation install;
    const QString target = install.dir.path() + u"/b.zip"_s;
    install.buildArchive(target); // the container and the files warm
    timedRuns(state, warm, [&](int) { install.buildArchive(target); });
    state.counters["MB"] = QFileInfo(target).size() / 1e6;
}

void FullBackupBare(benchmark::State &state)
{
    const QString source = LargeShop::fromEnvironment().file();
    QTemporaryDir dir;
    const auto backup = [&](int) { bareBackup(source, dir.filePath(u"copy.sqlite"_s), dir.filePath(u"b.zip"_s)); };
    backup(0);
    timedRuns(state, warm, backup);
}

void FullBackupColdOurs(benchmark::State &state)
{
    timedRuns(
        state, [] { return coldInstallation(); },
        [](auto &install) { install->buildArchive(install->dir.path() + u"/b.zip"_s); });
}

void FullBackupColdBare(benchmark::State &state)
{
    QTemporaryDir dir;
    timedRuns(
        state, [&] { return coldCopyOfTheShop(dir.filePath(u"shop.sqlite"_s)); },
        [&](const QString &source) { bareBackup(source, dir.filePath(u"copy.sqlite"_s), dir.filePath(u"b.zip"_s)); });
}

QString archiveOfTheShop()
{
    static QTemporaryDir keep;
    static QString path;
    if (path.isEmpty()) {
        Installation install;
        path = keep.filePath(u"shop.zip"_s);
        install.buildArchive(path);
    }
    return path;
}

void restoreInto(Installation &install, const QString &zip)
{
    LocalBackupArchive archive(backupArchiveDeps(*install.container));
    awaitTask(archive.restoreFromZipFile(zip));
}

void RestoreOurs(benchmark::State &state)
{
    const QString zip = archiveOfTheShop();
    Installation install;
    timedRuns(state, warm, [&](int) { restoreInto(install, zip); });
}

// The bare restores, warm or cold: `restore` over a live shop (from the run before, or a copy of
// the shop for the first), or over a fresh copy of the shop read from the disk again, with the
// archive (cold).
template <class Restore> void bareRestores(benchmark::State &state, bool cold, Restore restore)
{
    const QString zip = archiveOfTheShop();
    QTemporaryDir dir;
    const QString live = dir.filePath(u"pos_zembira.sqlite"_s);
    const auto prepare = [&] {
        // Every run replaces a shop, as ours does: the first warm one too.
        if (cold) {
            coldCopyOfTheShop(live);
            dropFromPageCache(zip);
        } else if (!QFileInfo::exists(live)) {
            QFile::copy(LargeShop::fromEnvironment().file(), live);
        }
        return 0;
    };
    timedRuns(state, prepare, [&](int) { restore(zip, dir.filePath(u"staged.sqlite"_s), live); });
}

void RestoreBare(benchmark::State &state)
{
    bareRestores(state, false, bareRestore);
}

void RestoreCheckedBare(benchmark::State &state)
{
    bareRestores(state, false, bareCheckedRestore);
}

void RestoreColdOurs(benchmark::State &state)
{
    const QString zip = archiveOfTheShop();
    timedRuns(
        state, [&] { return coldInstallation({zip}); }, [&](auto &install) { restoreInto(*install, zip); });
}

void RestoreColdBare(benchmark::State &state)
{
    bareRestores(state, true, bareRestore);
}

void RestoreColdCheckedBare(benchmark::State &state)
{
    bareRestores(state, true, bareCheckedRestore);
}

// What waiting looks like while a backup runs: a small read every 5 ms, the cashier's sales one
// after another with 50 ms between them (each the register's whole checkout of three lines, from
// the call to its return), and how late the UI thread's 5 ms timer fires. Every job it starts is
// kept and awaited by finish(): a job queued behind a long disk sync resumes long after it was
// asked for, and must find the probe and the store still there.
struct StoreProbe
{
    double longestRead = 0;
    double longestSale = 0;
    double longestStall = 0;
    int reads = 0;
    int sales = 0;
    int failedSales = 0;
    std::vector<double> saleMs;
    // The backup's step now, and the one the longest sale began in.
    QString step;
    QString longestSaleStep;
    QString steps;
    QElapsedTimer clock;
    bool stopping = false;
    std::vector<QCoro::Task<>> running;

    QString now() const { return step + u" (at %1 s)"_s.arg(clock.elapsed() / 1000.0, 0, 'f', 1); }

    static QCoro::Task<> timedRead(std::shared_ptr<AppDatabase> db, StoreProbe *probe)
    {
        std::function<void(Connection &)> job = [](Connection &c) {
            c.query(u"SELECT COUNT(*) FROM items"_s).executeStep();
        };
        QElapsedTimer started;
        started.start();
        co_await db->run(std::move(job));
        probe->longestRead = std::max(probe->longestRead, started.nsecsElapsed() / 1e6);
        ++probe->reads;
    }

    static QCoro::Task<> sellUntilStopped(std::shared_ptr<BillingController> bill, QList<CartItem> lines,
                                          StoreProbe *probe)
    {
        const QString cash = u"Cash"_s;
        const std::chrono::milliseconds betweenSales(50);
        while (!probe->stopping) {
            bill->replaceCartContents(lines, 0);
            const QString step = probe->now();
            QElapsedTimer started;
            started.start();
            std::optional<BillWithItems> sold;
            try {
                QCoro::Task<std::optional<BillWithItems>> selling = bill->checkoutAndPrint(cash);
                sold = co_await std::move(selling);
            } catch (const std::exception &) {
                sold.reset();
            }
            const double waited = started.nsecsElapsed() / 1e6;
            if (!sold) {
                ++probe->failedSales;
            } else {
                if (waited > probe->longestSale)
                    probe->longestSaleStep = step;
                probe->longestSale = std::max(probe->longestSale, waited);
                probe->saleMs.push_back(waited);
                ++probe->sales;
            }
            QCoro::Task<> resting = QCoro::sleepFor(betweenSales);
            co_await std::move(resting);
        }
    }

    void read(const std::shared_ptr<AppDatabase> &db) { running.push_back(timedRead(db, this)); }
    void startSelling(const std::shared_ptr<BillingController> &bill, const QList<CartItem> &lines)
    {
        running.push_back(sellUntilStopped(bill, lines, this));
    }
    // Stops selling and waits for every job started: none is left to resume into freed memory.
    void finish()
    {
        stopping = true;
        for (QCoro::Task<> &job : running)
            awaitTask(std::move(job));
        running.clear();
    }
};

// The probe over `work` (a backup, or a plain wait of the same length without one): the same
// reads and sales on the same disk, so the second shows what the machine alone costs a sale. The
// goal rows: a sale's longest wait with and without a backup (no bare side: the goal is the wait).
template <class Work> void probeStore(benchmark::State &state, const std::string &what, Work work)
{
    Installation install;
    auto db = install.container->read(appDatabaseProvider);
    QObject owner;
    auto bill = install.container->watch(billingControllerProvider, &owner);
    // A shop that is open and selling, as it is when someone starts a backup: the file checked
    // once after start-up, one sale made.
    awaitTask(DatabaseFailure::findDamage(*db));
    auto pick = [](Connection &c) { return c.items().select().orderBy(u"id"_s).limit(3).get(); };
    QList<CartItem> lines;
    for (const Item &item : awaitTask(db->run(std::move(pick))))
        lines.append(CartItem{item, 1, item.priceIncludesTax});
    bill->replaceCartContents(lines, 0);
    if (!awaitTask(bill->checkoutAndPrint(u"Cash"_s))) {
        state.SkipWithError("the first sale stored nothing");
        return;
    }
    for (auto _ : state) {
        StoreProbe probe;
        probe.clock.start();
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (lastTick)
                probe.longestStall = std::max(probe.longestStall, (now - lastTick) / 1e6 - 5);
            lastTick = now;
            probe.read(db);
        });
        tick.start();
        probe.startSelling(bill, lines);
        work(install, probe);
        tick.stop();
        probe.finish();
        // The last sale's bill number is still on its way to the preference file: the plug-in
        // answers a change that writes nothing only once the rewrite before it has landed.
        awaitTask(install.container->read(preferencesProvider)->remove(u"backup_bench_settle"_s));
        state.counters["longest_read_wait_ms"] = probe.longestRead;
        state.counters["longest_sale_ms"] = probe.longestSale;
        state.counters["median_sale_ms"] = medianOf(probe.saleMs);
        state.counters["longest_ui_stall_ms"] = probe.longestStall;
        state.counters["reads"] = probe.reads;
        state.counters["sales"] = probe.sales;
        if (probe.failedSales)
            state.SkipWithError((std::to_string(probe.failedSales) + " sales stored nothing").c_str());
        if (!probe.steps.isEmpty())
            state.SetLabel(
                u"longest sale in \"%1\"; steps: %2"_s.arg(probe.longestSaleStep, probe.steps).toStdString());
        noteGoalRow("a sale's longest wait, " + what + " (" + std::to_string(probe.sales) + " sales)",
                    probe.longestSale, -1);
    }
}

void StoreWaitDuringBackup(benchmark::State &state)
{
    probeStore(state, "during a full backup", [](Installation &install, StoreProbe &probe) {
        QElapsedTimer clock;
        clock.start();
        install.buildArchive(install.dir.path() + u"/b.zip"_s, [&](const QString &step, int) {
            if (step == probe.step)
                return;
            probe.step = step;
            probe.steps += u"%1 at %2 s, "_s.arg(step).arg(clock.elapsed() / 1000.0, 0, 'f', 1);
        });
    });
}

void StoreWaitWithoutBackup(benchmark::State &state)
{
    probeStore(state, "without a backup, 30 s", [](Installation &, StoreProbe &) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds(30), &loop, &QEventLoop::quit);
        loop.exec();
    });
}

BENCHMARK(FullBackupOurs)->Name("FullBackup/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(FullBackupBare)->Name("FullBackup/bare")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(FullBackupColdOurs)
    ->Name("FullBackupCold/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(FullBackupColdBare)
    ->Name("FullBackupCold/bare")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(RestoreOurs)->Name("ArchiveRestore/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(RestoreBare)->Name("ArchiveRestore/bare")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(RestoreCheckedBare)
    ->Name("ArchiveRestoreWithChecks/bare")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(RestoreColdOurs)
    ->Name("ArchiveRestoreCold/ours")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(RestoreColdBare)
    ->Name("ArchiveRestoreCold/bare")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(RestoreColdCheckedBare)
    ->Name("ArchiveRestoreColdWithChecks/bare")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(StoreWaitDuringBackup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StoreWaitWithoutBackup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

ZEMBIRA_WIDGETS_BENCH_MAIN()
