#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include "awaittask.h"
#include "host/uithreadlatency.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>
#include <map>
#include <optional>
#include <string>

// The 1-minute load average now (uptime's first figure); -1 where the system gives none.
inline double loadNow()
{
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The cores online.
inline int coresOnline()
{
    return int(sysconf(_SC_NPROCESSORS_ONLN));
}

// A goal row: ours and bare of the same work measured in one benchmark (alternating where they
// can), in one unit, with the load and the cores when the row was noted.
struct GoalRow
{
    std::string what;
    double ours = 0;
    double bare = 0;
    std::string unit;
    double load = 0;
    int cores = 0;
};

inline std::vector<GoalRow> &goalRows()
{
    static std::vector<GoalRow> rows;
    return rows;
}

// Notes a goal row for the closing table. A row without a bare side passes a negative bare.
inline void noteGoalRow(std::string what, double ours, double bare, std::string unit = "ms")
{
    goalRows().push_back(GoalRow{std::move(what), ours, bare, std::move(unit), loadNow(), coresOnline()});
}

// The median and the largest of a list of figures (0 for none).
inline double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
inline double worstOf(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Benchmarks wait for tasks the way tests do.
template <class T> T awaitTask(QCoro::Task<T> &&task) { return await(std::move(task)); }
inline void awaitTask(QCoro::Task<> &&task) { await(std::move(task)); }

// Prints the usual console table, then for every benchmark named ".../ours" with a ".../bare"
// twin the two side by side with their ratio: wall time, and the CPU time of the whole process
// (with MeasureProcessCPUTime, so the store's worker thread counts), each the median of the
// repetitions (--benchmark_repetitions), with the load when "ours" finished and the cores. On a
// busy machine the CPU figures are the steadier ones. Then the goal rows the benchmarks noted
// (noteGoalRow), one line each, in the order they were measured.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const double scale = 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto &t = m_times[r.run_name.str()];
            t.real.push_back(r.GetAdjustedRealTime() * scale);
            t.cpu.push_back(r.GetAdjustedCPUTime() * scale);
            t.load = loadNow();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const int cores = coresOnline();
        if (std::none_of(m_times.begin(), m_times.end(),
                         [](const auto &entry) { return entry.first.find("/ours") != std::string::npos; })) {
            printGoalRows();
            return;
        }
        std::printf("\n%-50s %11s %11s %6s %11s %11s %6s %6s %5s\n", "median of repetitions (ms)", "ours wall",
                    "bare wall", "ratio", "ours cpu", "bare cpu", "ratio", "load", "cores");
        for (const auto &[name, ours] : m_times) {
            const auto pos = name.find("/ours");
            if (pos == std::string::npos)
                continue;
            std::string bareName = name;
            bareName.replace(pos, 5, "/bare");
            std::string base = name;
            base.erase(pos, 5);
            const double ow = median(ours.real), oc = median(ours.cpu);
            const auto it = m_times.find(bareName);
            if (it == m_times.end()) {
                std::printf("%-50s %11.3f %11s %6s %11.3f %11s %6s %6.2f %5d\n", base.c_str(), ow, "-", "-", oc, "-",
                            "-", ours.load, cores);
                continue;
            }
            const double bw = median(it->second.real), bc = median(it->second.cpu);
            std::printf("%-50s %11.3f %11.3f %6.2f %11.3f %11.3f %6.2f %6.2f %5d\n", base.c_str(), ow, bw, ow / bw, oc,
                        bc, oc / bc, ours.load, cores);
        }
        printGoalRows();
    }

    static void printGoalRows()
    {
        if (goalRows().empty())
            return;
        std::printf("\n%-100s %11s %11s %6s %5s %6s %5s\n", "goal rows", "ours", "bare", "ratio", "unit", "load",
                    "cores");
        for (const GoalRow &row : goalRows()) {
            if (row.bare < 0) {
                std::printf("%-100s %11.3f %11s %6s %5s %6.2f %5d\n", row.what.c_str(), row.ours, "-", "-",
                            row.unit.c_str(), row.load, row.cores);
                continue;
            }
            std::printf("%-100s %11.3f %11.3f %6.2f %5s %6.2f %5d\n", row.what.c_str(), row.ours, row.bare,
                        row.bare > 0 ? row.ours / row.bare : 0.0, row.unit.c_str(), row.load, row.cores);
        }
    }

private:
    struct Times
    {
        std::vector<double> real, cpu;
        double load = 0;
    };
    static double median(const std::vector<double> &v) { return medianOf(v); }
    std::map<std::string, Times> m_times;
};

// Runs the benchmarks chosen on the command line, with the ratio table after the usual console one.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// main() of a benchmark binary that needs an event loop. Its thread asks for the scheduling the
// application's UI thread asks for, so that what it times runs as in a user's run.
#define ZEMBIRA_BENCH_MAIN()                                                                                           \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        UiThreadLatency::requestShortSlice();                                                                          \
        QCoreApplication app(argc, argv);                                                                              \
        return runBenchmarks(argc, argv);                                                                              \
    }
