// Start-up time of the application: from starting the zembira process to the first frame of the
// navigation shell, on a fresh data folder (database created and seeded) and on a seeded one.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {
// Runs the executable until it reports its first frame; answers the elapsed seconds.
double runOnce(const QString &dataDir)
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
    process.start(QStringLiteral(ZEMBIRA_EXECUTABLE), QStringList());
    QByteArray out;
    while (!out.contains("zembira-first-frame")) {
        if (!process.waitForReadyRead(30000))
            throw std::runtime_error("zembira did not report its first frame");
        out += process.readAllStandardOutput();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    process.waitForFinished(10000);
    return seconds;
}

void BM_StartupFreshDataFolder(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        state.SetIterationTime(runOnce(dir.path()));
    }
}
BENCHMARK(BM_StartupFreshDataFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_StartupSeededDataFolder(benchmark::State &state)
{
    QTemporaryDir dir;
    runOnce(dir.path()); // creates and seeds the database
    for (auto _ : state)
        state.SetIterationTime(runOnce(dir.path()));
}
BENCHMARK(BM_StartupSeededDataFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
