// Start-up time of the application: from starting the zembira process to the first frame of the
// navigation shell at "/dashboard", beside a bare Qt window that opens the same database file. On a
// fresh data folder (database created and seeded), on a seeded one, and on the large generated shop
// (ZEMBIRA_BENCH_ITEMS chooses its catalogue) with a real preferences.json. Argument of the large
// shop: 0 = its file in the page cache, 1 = evicted before each start, as after a reboot.
// The rows run one after the other, so the seeded row (run first, just after its folder is seeded)
// reads several milliseconds slower than the same start measured interleaved; to compare the rows,
// run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=3.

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

#include <stdexcept>

#include "benchutil.h"
#include "largeshop.h"

namespace {
// ZEMBIRA_STARTUP_EXECUTABLE runs another build of the application (an earlier one, to compare).
const QString ours = qEnvironmentVariableIsSet("ZEMBIRA_STARTUP_EXECUTABLE")
                         ? qEnvironmentVariable("ZEMBIRA_STARTUP_EXECUTABLE")
                         : QStringLiteral(ZEMBIRA_EXECUTABLE);
const QString bare = QStringLiteral(BARE_EXECUTABLE);

// Runs the executable until it reports its first frame; answers the elapsed seconds.
double runOnce(const QString &executable, const QString &dataDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZEMBIRA_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("ZEMBIRA_STARTUP_PROBE"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    static const bool seeded = (runOnce(ours, dir.path()), true);
    (void)seeded;
    return dir.path();
}

// A data folder holding a copy of the large shop and the preference file of a shop in use.
QString largeShopFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QDir().mkpath(dir.path() + QStringLiteral("/documents"));
        const QString source = LargeShop::fromEnvironment().file();
        if (!QFile::copy(source, databaseIn(dir.path())))
            throw std::runtime_error("cannot copy the large shop");
        QFile prefs(dir.path() + QStringLiteral("/preferences.json"));
        if (!prefs.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write preferences.json");
        prefs.write(R"({"version":1,"values":{)"
                    R"("onboarding_welcome_tour_completed":{"type":"bool","value":true},)"
                    R"("bill_number_counter":{"type":"int","value":"1000000"},)"
                    R"("shop_name":{"type":"string","value":"Large Shop"}}})");
        return true;
    }();
    (void)made;
    return dir.path();
}

void StartupFreshDataFolder(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        state.SetIterationTime(runOnce(ours, dir.path()));
    }
}

void runOn(benchmark::State &state, const QString &executable, const QString &folder, bool cold)
{
    for (auto _ : state) {
        if (cold)
            evict(databaseIn(folder));
        state.SetIterationTime(runOnce(executable, folder));
    }
}

void StartupSeededOurs(benchmark::State &state)
{
    runOn(state, ours, seededFolder(), false);
}
void StartupSeededBare(benchmark::State &state)
{
    runOn(state, bare, seededFolder(), false);
}
void StartupLargeShopOurs(benchmark::State &state)
{
    runOn(state, ours, largeShopFolder(), state.range(0) == 1);
}
void StartupLargeShopBare(benchmark::State &state)
{
    runOn(state, bare, largeShopFolder(), state.range(0) == 1);
}

void timed(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
}
} // namespace

BENCHMARK(StartupFreshDataFolder)->Apply(timed);
BENCHMARK(StartupSeededOurs)->Name("StartupSeeded/ours")->Apply(timed);
BENCHMARK(StartupSeededBare)->Name("StartupSeeded/bare")->Apply(timed);
BENCHMARK(StartupLargeShopOurs)->Name("StartupLargeShop/ours")->Arg(0)->Arg(1)->Apply(timed);
BENCHMARK(StartupLargeShopBare)->Name("StartupLargeShop/bare")->Arg(0)->Arg(1)->Apply(timed);

// Not ZEMBIRA_BENCH_MAIN(): the processes started here would inherit the scheduling it asks for,
// and the bare window must run as any program does.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
