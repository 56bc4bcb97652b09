// Start-up time of the application: from starting the zembira process to the first frame of the
// navigation shell at "/dashboard", beside a bare Qt window that reads the same preferences.json,
// opens the same database file and shows ten buttons and a label. On a fresh data folder (database
// created and seeded), on a seeded one, and on the large generated shops with the preference file
// of a shop in use (bench/support/shop-preferences.json): one shop per item count in
// ZEMBIRA_BENCH_ITEMS, which may list several ("20000,200000"). Each shop runs offscreen and under
// a virtual X display (an Xvfb this benchmark starts on a free display number), the large shops
// also with their file evicted from the page cache before each start, as after a reboot. Ours and
// bare start in turn, which goes first alternating, so a busy moment falls on both alike; each row
// ends with a goal row: the median first frame of each side and their ratio.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "benchutil.h"
#include "largeshop.h"
#include "realpreferences.h"

namespace {
// ZEMBIRA_STARTUP_EXECUTABLE runs another build of the application (an earlier one, to compare).
const QString ours = qEnvironmentVariableIsSet("ZEMBIRA_STARTUP_EXECUTABLE")
                         ? qEnvironmentVariable("ZEMBIRA_STARTUP_EXECUTABLE")
                         : QStringLiteral(ZEMBIRA_EXECUTABLE);
const QString bare = QStringLiteral(BARE_EXECUTABLE);

enum class Screen { offscreen, xvfb };

// The virtual X display, started on first use on a free display number (Xvfb picks it and tells it
// on its standard output) and stopped before the benchmark ends; it stays up between starts as a
// desktop session's display does.
std::unique_ptr<QProcess> xvfb;
QString xvfbDisplay;

QString virtualDisplay()
{
    if (xvfb)
        return xvfbDisplay;
    xvfb = std::make_unique<QProcess>();
    // Nothing reads what the server says on its error output once it runs.
    xvfb->setStandardErrorFile(QProcess::nullDevice());
    // No reset when its last client leaves: an X server that resets after each start (every start
    // here is its only client) is still rebuilding itself, its keyboard map included, when the
    // next start connects; that wait, the same for ours and bare, pulled the ratio towards 1. A
    // shop's desktop session never leaves its display without a client.
    xvfb->start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1920x1080x24")});
    QByteArray out;
    while (!out.contains('\n')) {
        if (!xvfb->waitForReadyRead(10000))
            throw std::runtime_error("Xvfb did not start (is it installed?)");
        out += xvfb->readAllStandardOutput();
    }
    xvfbDisplay = u':' + QString::fromLatin1(out.trimmed());
    return xvfbDisplay;
}

void stopVirtualDisplay()
{
    if (!xvfb)
        return;
    xvfb->terminate();
    if (!xvfb->waitForFinished(5000))
        xvfb->kill();
    xvfb.reset();
}

// Runs the executable until it reports its first frame; answers the elapsed seconds.
double runOnce(const QString &executable, const QString &dataDir, Screen screen)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEMBIRA_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("ZEMBIRA_STARTUP_PROBE"), QStringLiteral("1"));
    if (screen == Screen::xvfb) {
        env.insert(QStringLiteral("DISPLAY"), virtualDisplay());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(executable, QStringList());
    QByteArray out;
    while (!out.contains("zembira-first-frame")) {
        if (!process.waitForReadyRead(30000))
            throw std::runtime_error("no first frame reported by " + executable.toStdString());
        out += process.readAllStandardOutput();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    process.waitForFinished(10000);
    return seconds;
}

QString databaseIn(const QString &dataDir)
{
    return dataDir + QStringLiteral("/documents/pos_zembira.sqlite");
}

// Drops the file's pages from the page cache (written pages are synced first).
void evict(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A data folder whose database has been created and seeded by a first start.
QString seededFolder()
{
    static QTemporaryDir dir;
    static const bool seeded = (runOnce(ours, dir.path(), Screen::offscreen), true);
    (void)seeded;
    return dir.path();
}

// A data folder holding a copy of the large shop of that many items and the preference file of a
// shop in use.
QString largeShopFolder(int items)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[items];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(dir->path() + QStringLiteral("/documents"));
        LargeShop shop = LargeShop::fromEnvironment();
        shop.items = items;
        if (!QFile::copy(shop.file(), databaseIn(dir->path())))
            throw std::runtime_error("cannot copy the large shop");
        if (!QFile::copy(shopPreferencesFile(), dir->path() + QStringLiteral("/preferences.json")))
            throw std::runtime_error("cannot copy the shop's preference file");
    }
    return dir->path();
}

void StartupFreshDataFolder(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        state.SetIterationTime(runOnce(ours, dir.path(), Screen::offscreen));
    }
}

// Ours and bare started in turn on the same folder; the iteration's time is ours.
void sideBySide(benchmark::State &state, const std::string &what, const QString &folder, Screen screen, bool cold)
{
    std::vector<double> oursMs, bareMs;
    auto start = [&](const QString &executable, std::vector<double> &into) {
        if (cold)
            evict(databaseIn(folder));
        const double seconds = runOnce(executable, folder, screen);
        into.push_back(seconds * 1e3);
        return seconds;
    };
    bool oursFirst = true;
    try {
        for (auto _ : state) {
            double oursSeconds = 0;
            if (oursFirst) {
                oursSeconds = start(ours, oursMs);
                start(bare, bareMs);
            } else {
                start(bare, bareMs);
                oursSeconds = start(ours, oursMs);
            }
            oursFirst = !oursFirst;
            state.SetIterationTime(oursSeconds);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const double o = medianOf(oursMs), b = medianOf(bareMs);
    state.counters["ours_ms"] = o;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
    noteGoalRow("start-up, " + what + (screen == Screen::xvfb ? ", virtual X display" : ", offscreen") +
                    (cold ? ", evicted" : "") + ": first frame, median",
                o, b);
}

// Twenty starts a side: the median of eight moved the ratio by up to a tenth between runs of the
// same two builds, more than the differences it is read for.
void timed(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

// The item counts of the large shops: ZEMBIRA_BENCH_ITEMS, one or several separated by commas.
std::vector<int> largeShopItemCounts()
{
    std::vector<int> counts;
    for (const QString &part : qEnvironmentVariable("ZEMBIRA_BENCH_ITEMS").split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok && n > 0)
            counts.push_back(n);
    }
    if (counts.empty())
        counts.push_back(LargeShop{}.items);
    return counts;
}

void registerRows()
{
    benchmark::RegisterBenchmark("StartupFreshDataFolder", StartupFreshDataFolder)->Apply(timed);
    for (const Screen screen : {Screen::offscreen, Screen::xvfb}) {
        const std::string on = screen == Screen::xvfb ? "/xvfb" : "/offscreen";
        benchmark::RegisterBenchmark(("StartupSeeded" + on).c_str(), [screen](benchmark::State &state) {
            sideBySide(state, "seeded", seededFolder(), screen, false);
        })->Apply(timed);
        for (const int items : largeShopItemCounts()) {
            for (const bool cold : {false, true}) {
                const std::string name =
                    "StartupLargeShop" + on + "/items:" + std::to_string(items) + (cold ? "/evicted" : "/cached");
                benchmark::RegisterBenchmark(name.c_str(), [screen, items, cold](benchmark::State &state) {
                    const std::string what = std::to_string(LargeShop::fromEnvironment().bills) + " bills & " +
                                             std::to_string(items) + " items";
                    sideBySide(state, what, largeShopFolder(items), screen, cold);
                })->Apply(timed);
            }
        }
    }
}
} // namespace

// Not ZEMBIRA_BENCH_MAIN(): the processes started here would inherit the scheduling it asks for,
// and the bare window must run as any program does.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerRows();
    const int code = runBenchmarks(argc, argv);
    stopVirtualDisplay();
    return code;
}
