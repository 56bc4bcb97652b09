// The bill-archive block's counts at a large shop: the archive service's live and archived counts
// beside the same two COUNT statements through bare SQLite.
#include <benchmark/benchmark.h>

#include <memory>

#include "baresqlite.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "features/backup/data/billarchiveservice.h"
#include "largeshop.h"

namespace {

struct Shop
{
    Shop() : path(LargeShop::fromEnvironment().file()), db(std::make_shared<AppDatabase>(path)), bare(path), service(db)
    {
        // The store opens its file on the first statement; that one-off is not what is measured.
        awaitTask(service.billCounts());
    }
    QString path;
    std::shared_ptr<AppDatabase> db;
    BareSqlite bare;
    BillArchiveService service;
};

Shop &shop()
{
    static Shop s;
    return s;
}

void BillCountsOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.service.billCounts()));
}

void BillCountsBare(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        for (const char *sql : {"SELECT COUNT(*) AS c FROM bills", "SELECT COUNT(*) AS c FROM archived_bills"}) {
            auto *count = s.bare.stmt(sql);
            s.bare.step(count);
            benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
        }
    }
}

void reportArgs(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(BillCountsOurs)->Name("ArchiveBlockCounts/ours")->Apply(reportArgs);
BENCHMARK(BillCountsBare)->Name("ArchiveBlockCounts/bare")->Apply(reportArgs);

ZEMBIRA_BENCH_MAIN()
