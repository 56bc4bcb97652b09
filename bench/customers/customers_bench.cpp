// Customers, estimates and purchase orders at a large shop: ours beside the same reads through
// bare SQLite. The customer search runs as the list and the picker run it, from the app's search
// index (read whole once, before the first key is timed), beside the SQL it replaced.
#include <QSet>

#include <benchmark/benchmark.h>

#include <memory>

#include "baresqlite.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/providers/providercontainer.h"
#include "features/customers/data/customerrepository.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/purchases/data/purchaseorderrepository.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/domain/estimatedraft.h"
#include "largeshop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Shop
{
    Shop()
        : path(LargeShop::fromEnvironment().file()), db(std::make_shared<AppDatabase>(path)), bare(path),
          customers(db), quotations(db), orders(db)
    {
        container.overrideWith(appDatabaseProvider, db);
        searched = container.read(customerRepositoryProvider);
        awaitTask(container.read(customerSearchProvider)->ready());
    }
    QString path;
    std::shared_ptr<AppDatabase> db;
    BareSqlite bare;
    CustomerRepository customers;
    ProviderContainer container;
    std::shared_ptr<CustomerRepository> searched;
    QuotationRepository quotations;
    PurchaseOrderRepository orders;
};

Shop &shop()
{
    static Shop s;
    return s;
}

const QString keystrokes[] = {u"C"_s, u"Cu"_s, u"Customer 4"_s, u"Customer 42"_s, u"Customer 421"_s, u"90000"_s};
constexpr int keysPerRun = int(std::size(keystrokes));

// One iteration is six keys; s_per_key is the figure to read.
void SearchKeystrokeOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        for (const QString &q : keystrokes) {
            benchmark::DoNotOptimize(awaitTask(s.searched->countCustomers(q)));
            benchmark::DoNotOptimize(awaitTask(s.searched->listCustomersPage(40, q, 0)));
        }
    }
    state.counters["s_per_key"] = benchmark::Counter(double(state.iterations()) * keysPerRun,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SearchKeystrokeBare(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        for (const QString &q : keystrokes) {
            const std::string pattern = "%" + q.toStdString() + "%";
            auto *count = s.bare.stmt("SELECT COUNT(*) AS c FROM customers WHERE name LIKE ? OR phone LIKE ?");
            sqlite3_bind_text(count, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(count, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
            s.bare.step(count);
            benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
            auto *page = s.bare.stmt("SELECT * FROM customers WHERE name LIKE ? OR phone LIKE ? ORDER BY name ASC "
                                     "LIMIT ? OFFSET ?");
            sqlite3_bind_text(page, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(page, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(page, 3, 40);
            sqlite3_bind_int(page, 4, 0);
            while (s.bare.step(page))
                benchmark::DoNotOptimize(sqlite3_column_text(page, 1));
        }
    }
    state.counters["s_per_key"] = benchmark::Counter(double(state.iterations()) * keysPerRun,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PageAtOffsetOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.searched->listCustomersPage(40, QString(), 10000)));
}

void PageAtOffsetBare(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        auto *page = s.bare.stmt("SELECT * FROM customers ORDER BY name ASC LIMIT ? OFFSET ?");
        sqlite3_bind_int(page, 1, 40);
        sqlite3_bind_int(page, 2, 10000);
        while (s.bare.step(page))
            benchmark::DoNotOptimize(sqlite3_column_text(page, 1));
    }
}

void FindByPhoneOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.customers.findByPhone(u"90000 99999"_s)));
}

void FindByPhoneBare(benchmark::State &state)
{
    Shop &s = shop();
    const QString wanted = CustomerRepository::normalizePhoneForMatch(u"90000 99999"_s);
    for (auto _ : state) {
        auto *all = s.bare.stmt("SELECT * FROM customers");
        while (s.bare.step(all)) {
            const QString phone = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(all, 2)));
            if (CustomerRepository::normalizePhoneForMatch(phone) == wanted)
                break;
        }
    }
}

// The regular customer's bills, live and archived, by id or by phone, read in one pass.
// The same thirteen columns as ours returns, the texts as QStrings.
constexpr const char *bareHistory =
    "SELECT id, bill_date_time, total_amount, customer_id, customer_phone, tax_amount, discount_amount, "
    "payment_mode, customer_name, original_bill_id, is_modified, modified_at, bill_number FROM bills "
    "WHERE customer_id = 1 OR (customer_id IS NULL AND customer_phone IS NOT NULL) "
    "UNION ALL SELECT id, bill_date_time, total_amount, customer_id, customer_phone, tax_amount, discount_amount, "
    "payment_mode, customer_name, original_bill_id, is_modified, modified_at, bill_number FROM archived_bills "
    "WHERE customer_id = 1 OR (customer_id IS NULL AND customer_phone IS NOT NULL)";

struct BareBill
{
    qint64 id, at;
    double total, tax, discount;
    QString mode, name, phone;
    qint64 customer, original, modified, modifiedAt, number;
};

QString text(sqlite3_stmt *s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
}

bool regularsBill(sqlite3_stmt *s, const QString &phone)
{
    if (sqlite3_column_type(s, 3) != SQLITE_NULL)
        return true;
    const QString p = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 4)));
    return CustomerRepository::normalizePhoneForMatch(p) == phone;
}

void HistoryOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.customers.getBillsForCustomer(1)));
}

std::vector<BareBill> bareHistoryOf(BareSqlite &bare)
{
    auto *q = bare.stmt(bareHistory);
    std::vector<BareBill> bills;
    while (bare.step(q))
        if (regularsBill(q, u"9000000001"_s))
            bills.push_back(
                BareBill{sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_double(q, 2),
                         sqlite3_column_double(q, 5), sqlite3_column_double(q, 6), text(q, 7), text(q, 8), text(q, 4),
                         sqlite3_column_int64(q, 3), sqlite3_column_int64(q, 9), sqlite3_column_int64(q, 10),
                         sqlite3_column_int64(q, 11), sqlite3_column_int64(q, 12)});
    std::stable_sort(bills.begin(), bills.end(), [](const BareBill &a, const BareBill &b) { return a.at > b.at; });
    return bills;
}

void HistoryBare(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareHistoryOf(s.bare).data());
}

// The first read after opening the shop: a new store (its connection opened on the first
// statement) beside a new bare connection, each iteration.
void HistoryFirstReadOurs(benchmark::State &state)
{
    const QString path = shop().path;
    for (auto _ : state) {
        CustomerRepository customers(std::make_shared<AppDatabase>(path));
        benchmark::DoNotOptimize(awaitTask(customers.getBillsForCustomer(1)));
    }
}

void HistoryFirstReadBare(benchmark::State &state)
{
    const QString path = shop().path;
    for (auto _ : state) {
        BareSqlite bare(path);
        benchmark::DoNotOptimize(bareHistoryOf(bare).data());
    }
}

void UsuallyBuysOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.customers.getTopItemsForCustomer(1)));
}

void UsuallyBuysBare(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        // The customer's bills joined to their lines, live and archived, in one statement.
        auto *q = s.bare.stmt(
            "SELECT b.id, b.bill_date_time, b.total_amount, b.customer_id, b.customer_phone, l.item_id, l.quantity, "
            "l.total FROM bills b JOIN bill_items l ON l.bill_id = b.id "
            "WHERE b.customer_id = 1 OR (b.customer_id IS NULL AND b.customer_phone IS NOT NULL) "
            "UNION ALL SELECT b.id, b.bill_date_time, b.total_amount, b.customer_id, b.customer_phone, l.item_id, "
            "l.quantity, l.total FROM archived_bills b JOIN archived_bill_items l ON l.bill_id = b.id "
            "WHERE b.customer_id = 1 OR (b.customer_id IS NULL AND b.customer_phone IS NOT NULL)");
        QHash<qint64, std::pair<qint64, double>> byItem;
        while (s.bare.step(q)) {
            if (!regularsBill(q, u"9000000001"_s) || sqlite3_column_type(q, 5) == SQLITE_NULL)
                continue;
            auto &acc = byItem[sqlite3_column_int64(q, 5)];
            acc.first += sqlite3_column_int64(q, 6);
            acc.second += sqlite3_column_double(q, 7);
        }
        benchmark::DoNotOptimize(byItem.size());
    }
}

void PurchaseBoardOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.orders.board()));
}

void OpenEstimatesOurs(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(s.quotations.listOpenQuotations()));
}

// UI-thread work per picker keystroke over the active catalogue.
void EstimatePickerKeystroke(benchmark::State &state)
{
    Shop &s = shop();
    ItemLookupRepository items(s.db);
    const EstimateCatalogue catalogue(awaitTask(items.allItems()));
    const QString typed[] = {u"p"_s, u"pr"_s, u"product 19"_s, u"product 199"_s, u"zzz"_s};
    for (auto _ : state)
        for (const QString &q : typed)
            benchmark::DoNotOptimize(catalogue.match(q));
}

void reportArgs(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(SearchKeystrokeOurs)->Name("SearchSixKeystrokes/ours")->Apply(reportArgs);
BENCHMARK(SearchKeystrokeBare)->Name("SearchSixKeystrokes/bare")->Apply(reportArgs);
BENCHMARK(PageAtOffsetOurs)->Name("PageAtOffset10000/ours")->Apply(reportArgs);
BENCHMARK(PageAtOffsetBare)->Name("PageAtOffset10000/bare")->Apply(reportArgs);
BENCHMARK(FindByPhoneOurs)->Name("FindByPhone/ours")->Apply(reportArgs);
BENCHMARK(FindByPhoneBare)->Name("FindByPhone/bare")->Apply(reportArgs);
BENCHMARK(HistoryOurs)->Name("History/ours")->Apply(reportArgs);
BENCHMARK(HistoryBare)->Name("History/bare")->Apply(reportArgs);
BENCHMARK(HistoryFirstReadOurs)->Name("HistoryFirstRead/ours")->Apply(reportArgs);
BENCHMARK(HistoryFirstReadBare)->Name("HistoryFirstRead/bare")->Apply(reportArgs);
BENCHMARK(UsuallyBuysOurs)->Name("UsuallyBuys/ours")->Apply(reportArgs);
BENCHMARK(UsuallyBuysBare)->Name("UsuallyBuys/bare")->Apply(reportArgs);
BENCHMARK(PurchaseBoardOurs)->Name("PurchaseOrdersRead/ours")->Apply(reportArgs);
BENCHMARK(OpenEstimatesOurs)->Name("OpenEstimatesRead/ours")->Apply(reportArgs);
BENCHMARK(EstimatePickerKeystroke)->Name("EstimatePickerFiveKeystrokes")->Apply(reportArgs);

ZEMBIRA_BENCH_MAIN()
