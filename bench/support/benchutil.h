#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>
#include <map>
#include <optional>
#include <string>

// Runs a task to completion on a nested event loop and rethrows its error (benchmarks only).
template <class T>
T awaitTask(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> &&task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Prints the usual console table, then for every benchmark named ".../ours" with a ".../bare"
// twin the two times side by side and their ratio: the median and the fastest of the
// repetitions (--benchmark_repetitions), since a busy machine only ever adds time.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            m_times[r.run_name.str()].push_back(r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) *
                                                1e3);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-52s %11s %11s %7s %11s %11s %7s\n", "benchmark (ms)", "ours med", "bare med", "ratio",
                    "ours min", "bare min", "ratio");
        for (const auto &[name, ours] : m_times) {
            const auto pos = name.find("/ours");
            if (pos == std::string::npos)
                continue;
            std::string bareName = name;
            bareName.replace(pos, 5, "/bare");
            const auto it = m_times.find(bareName);
            std::string base = name;
            base.erase(pos, 5);
            const double om = median(ours), on = *std::min_element(ours.begin(), ours.end());
            if (it == m_times.end()) {
                std::printf("%-52s %11.3f %11s %7s %11.3f\n", base.c_str(), om, "-", "-", on);
                continue;
            }
            const double bm = median(it->second), bn = *std::min_element(it->second.begin(), it->second.end());
            std::printf("%-52s %11.3f %11.3f %7.2f %11.3f %11.3f %7.2f\n", base.c_str(), om, bm, om / bm, on, bn,
                        on / bn);
        }
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> m_times;
};

// main() of a benchmark binary that needs an event loop.
#define ZEMBIRA_BENCH_MAIN()                                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        benchmark::Initialize(&argc, argv);                                                                            \
        RatioReporter reporter;                                                                                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                                  \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
