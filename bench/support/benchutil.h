#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include "awaittask.h"
#include "host/uithreadlatency.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>
#include <map>
#include <optional>
#include <string>

// Benchmarks wait for tasks the way tests do.
template <class T> T awaitTask(QCoro::Task<T> &&task) { return await(std::move(task)); }
inline void awaitTask(QCoro::Task<> &&task) { await(std::move(task)); }

// Prints the usual console table, then for every benchmark named ".../ours" with a ".../bare"
// twin the two side by side with their ratio: wall time, and the CPU time of the whole process
// (with MeasureProcessCPUTime, so the store's worker thread counts), each the median of the
// repetitions (--benchmark_repetitions). On a busy machine the CPU figures are the steadier ones.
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
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-50s %11s %11s %6s %11s %11s %6s\n", "median of repetitions (ms)", "ours wall", "bare wall",
                    "ratio", "ours cpu", "bare cpu", "ratio");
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
                std::printf("%-50s %11.3f %11s %6s %11.3f\n", base.c_str(), ow, "-", "-", oc);
                continue;
            }
            const double bw = median(it->second.real), bc = median(it->second.cpu);
            std::printf("%-50s %11.3f %11.3f %6.2f %11.3f %11.3f %6.2f\n", base.c_str(), ow, bw, ow / bw, oc, bc,
                        oc / bc);
        }
    }

private:
    struct Times
    {
        std::vector<double> real, cpu;
    };
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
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
