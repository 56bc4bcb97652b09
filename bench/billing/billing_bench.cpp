// The open bill and the checkout. Building a 200-line cart reads the totals after every add, as the
// register does when it redraws. The checkout of a 10-line bill for a customer on the large
// generated shop, with the host's preference plug-in over the preference file of a shop in use
// (bench/support/shop-preferences.json), is timed as the whole call, from the cashier's "complete
// sale" (the call to checkoutAndPrint) to its return with every step after the sale done: the
// headline. Beside it the same SQL (the numbering query included, daily as that file sets it) run
// straight through the sqlite3 interface on the calling thread, with the same write of the
// customer's totals under a savepoint in the sale's transaction (the ratio table at the end
// compares the two). The part up to the commit is timed apart, beside the bare bill transaction
// alone. Both sides rest alike between sales (50 ms), as a till does between customers.

#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "barecheckout.h"
#include "baresqlite.h"
#include "benchregister.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/platform/preferences.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billnumberservice.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "largeshop.h"
#include "realpreferences.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int linesPerBill = 10;
// Sales timed per run: each is followed by a rest, so the run's length is set here, not by a
// minimum time.
constexpr int salesPerRun = 200;

// The idle time between two timed sales, 50 ms, the same on both sides: the event loop runs and
// nothing else, so neither side starts a sale straight out of the previous one (a busy loop keeps
// its threads and caches warm in a way no till does).
void rest()
{
    QEventLoop loop;
    QTimer::singleShot(50, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

using Register = BenchRegister;

Item catalogueItem(qint64 id)
{
    Item item = customCartItem(1, id, u"Product %1"_s.arg(id), 10 + double(id % 90), double(id % 4) * 6);
    item.discountPercent = id % 3 == 0 ? 5 : 0;
    item.priceIncludesTax = id % 2 == 0;
    return item;
}

void BuildCart200(benchmark::State &state)
{
    Register reg;
    auto bill = reg.controller();
    QList<Item> items;
    for (int i = 1; i <= 200; ++i)
        items.append(catalogueItem(i));
    for (auto _ : state) {
        bill->replaceCartContents({}, 0);
        double seen = 0;
        for (const Item &item : items) {
            bill->addItem(item);
            const BillingState &s = bill->state();
            seen += s.subtotal() + s.taxAmount() + s.totalDiscount() + s.total() + double(s.totalQuantity());
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BuildCart200)->Unit(benchmark::kMicrosecond);

// ---- checkout on the large shop ----

// The customer every timed sale is for (not the regular with 10,000 bills).
const BareSaleCustomer saleCustomer{2, u"Customer 2"_s, u"9000000002"_s};

// A scratch copy of the large shop with ten limited-stock items of its catalogue.
struct Shop
{
    Shop() : path(scratchCopy(LargeShop::fromEnvironment().file(), u"scratch-billing-bench.sqlite"_s))
    {
        flush();
        db = std::make_shared<AppDatabase>(path);
        reg.container.overrideWith(appDatabaseProvider, db);
        // Read whole before the first sale, as the register's grid has it by then.
        catalogue = reg.container.read(catalogueSearchProvider);
        awaitTask(catalogue->ready());
        // Start-up checks the file once its first frame is up, before any sale.
        awaitTask(DatabaseFailure::findDamage(*db));
        auto pick = [](Connection &c) {
            return c.items().select().where(Where(u"unlimited_stock = 0"_s)).orderBy(u"id"_s).limit(linesPerBill).get();
        };
        for (const Item &item : awaitTask(db->run(std::move(pick))))
            lines.append(CartItem{item, 2, item.priceIncludesTax});
        if (lines.size() != linesPerBill)
            throw std::runtime_error("the large shop has too few limited items");
        bare = std::make_unique<BareSqlite>(path);
        // The bare side numbers its bills as the shop's preferences say, as ours does.
        awaitTask(prefs->ensureLoaded());
        dailyNumbering = billNumberModeFromPref(prefs->getString(BillNumberKeys::mode)) == BillNumberMode::daily;
    }
    std::optional<QDate> numberingDay() const
    {
        return dailyNumbering ? std::optional(QDate::currentDate()) : std::nullopt;
    }
    // Pages that earlier runs left unwritten would otherwise be paid for by the first durable
    // commits measured (the copy alone is hundreds of megabytes).
    void flush()
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
            throw std::runtime_error("cannot flush the scratch copy");
    }
    // Waits until the preference rewrite that the previous sale handed off (its bill number) is on
    // disk, then rests: a cashier's next sale comes seconds later, not while that file is still
    // being synced. The plug-in answers a change that writes nothing only once the rewrite before it
    // has landed. The bare side has no such rewrite and rests the same time.
    void settle()
    {
        awaitTask(prefs->remove(u"billing_bench_settle"_s));
        rest();
    }
    void setSync(bool durable)
    {
        settle();
        flush();
        const QString pragma = durable ? u"PRAGMA synchronous=FULL;"_s : u"PRAGMA synchronous=OFF;"_s;
        awaitTask(db->customStatement(pragma));
        bare->exec(pragma.toLatin1().constData());
    }

    QString path;
    Register reg;
    RealPreferences realPrefs{&reg.messenger, u"billing-bench-config"_s, RealPreferences::Start::shopSized};
    std::shared_ptr<Preferences> prefs = reg.container.read(preferencesProvider);
    std::shared_ptr<AppDatabase> db;
    // The catalogue index a till keeps for typing: each sale's stock changes patch it.
    std::shared_ptr<CatalogueSearch> catalogue;
    std::unique_ptr<BareSqlite> bare;
    QList<CartItem> lines;
    bool dailyNumbering = false;
};

Shop &shop()
{
    static Shop s;
    return s;
}

// Notes on `clock` when the store announces a committed bill: after every earlier listener, just
// before the checkout resumes.
void noteCommits(AppDatabase *db, QObject *probe, const QElapsedTimer &clock, qint64 &committedAt)
{
    QObject::connect(db, &AppDatabase::tablesUpdated, probe, [&clock, &committedAt](const TableUpdates &updates) {
        if (updates.tables().contains(TableId::Bills))
            committedAt = clock.nsecsElapsed();
    });
}

// The register's sale for the customer.
QCoro::Task<std::optional<BillWithItems>> sell(BillingController &bill)
{
    return bill.checkoutAndPrint(u"Cash"_s, saleCustomer.id, saleCustomer.name, saleCustomer.phone);
}

// From the call to the commit: the bill number, the hand-over to the database worker, the
// transaction (with the customer's totals) and its sync, and the hand-back, timed until the store
// announces the committed tables to the register (last of all its listeners, just before it
// resumes the checkout). The steps after the commit are left out here; the headline is the whole
// call below.
void CheckoutToCommitOurs(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    auto bill = s.reg.controller();
    QElapsedTimer clock;
    qint64 committedAt = 0;
    QObject probe;
    noteCommits(s.db.get(), &probe, clock, committedAt);
    for (auto _ : state) {
        bill->replaceCartContents(s.lines, 5);
        s.settle(); // what the previous sale left behind is not timed
        committedAt = 0;
        clock.start();
        if (!awaitTask(sell(*bill)) || committedAt == 0)
            state.SkipWithError("checkout stored nothing");
        state.SetIterationTime(double(committedAt) / 1e9);
    }
}

// The whole call, the steps after the commit included (the bill counter, clearing the bill and its
// table, analytics, kitchen-ticket check): the headline.
void CheckoutWholeCall(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    auto bill = s.reg.controller();
    QElapsedTimer clock;
    for (auto _ : state) {
        bill->replaceCartContents(s.lines, 5);
        s.settle();
        clock.start();
        if (!awaitTask(sell(*bill)))
            state.SkipWithError("checkout stored nothing");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// The same SQL the simplest fast way: on the calling thread, straight through the sqlite3 interface
// with cached statements, from BEGIN to the returned COMMIT, with (unless `billOnly`) the
// customer's totals under a savepoint before the commit as ours writes them; the same rest before
// each sale.
void CheckoutBare(benchmark::State &state, bool billOnly)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    BillingState open;
    open.items = s.lines;
    open.discount = 5;
    QElapsedTimer clock;
    for (auto _ : state) {
        rest();
        clock.start();
        benchmark::DoNotOptimize(bareCheckout(*s.bare, open, saleCustomer, s.numberingDay(), !billOnly));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
void CheckoutBareWhole(benchmark::State &state)
{
    CheckoutBare(state, false);
}
void CheckoutBareBill(benchmark::State &state)
{
    CheckoutBare(state, true);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Ours and bare sale by sale in turn (which goes first alternates), each after the same settle and
// rest, so a busy disk or a burst of load on the shared machine falls on both alike. Reports the
// median per sale of each side in ms: ours as the whole call beside bare with the customer's totals
// (the headline, also a goal row), ours to the commit beside bare to its commit; and the two
// ratios.
void CheckoutSideBySide(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    auto bill = s.reg.controller();
    BillingState open;
    open.items = s.lines;
    open.discount = 5;
    QElapsedTimer clock;
    qint64 committedAt = 0;
    QObject probe;
    noteCommits(s.db.get(), &probe, clock, committedAt);
    std::vector<double> ours;
    std::vector<double> oursWhole;
    std::vector<double> bare;
    std::vector<double> bareWhole;
    auto sellOurs = [&] {
        bill->replaceCartContents(s.lines, 5);
        s.settle();
        committedAt = 0;
        clock.start();
        if (!awaitTask(sell(*bill)) || committedAt == 0)
            state.SkipWithError("checkout stored nothing");
        const qint64 whole = clock.nsecsElapsed();
        ours.push_back(double(committedAt) / 1e6);
        oursWhole.push_back(double(whole) / 1e6);
    };
    auto sellBare = [&] {
        s.settle();
        clock.start();
        // The customer's totals commit with the bill, so the bare sale's commit ends both figures.
        benchmark::DoNotOptimize(bareCheckout(*s.bare, open, saleCustomer, s.numberingDay(), true));
        bare.push_back(double(clock.nsecsElapsed()) / 1e6);
        bareWhole.push_back(bare.back());
    };
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            sellOurs();
            sellBare();
        } else {
            sellBare();
            sellOurs();
        }
        oursFirst = !oursFirst;
    }
    const double b = median(bare), bw = median(bareWhole);
    state.counters["whole_ms"] = median(oursWhole);
    state.counters["bare_whole_ms"] = bw;
    state.counters["whole_ratio"] = bw > 0 ? median(oursWhole) / bw : 0;
    state.counters["to_commit_ms"] = median(ours);
    state.counters["bare_bill_ms"] = b;
    state.counters["to_commit_ratio"] = b > 0 ? median(ours) / b : 0;
    const std::string sync = state.range(0) == 1 ? "durable" : "sync off";
    noteGoalRow("checkout, 10 lines, " + sync + ", whole call (median)", median(oursWhole), bw);
    noteGoalRow("checkout, 10 lines, " + sync + ", to the commit (median)", median(ours), b);
}

// The two parts of a checkout on their own: recording the bill number (one write of the real
// preference file, which the sale itself does not wait for) and storing the numbered bill on the
// database worker.
void CheckoutPartNumber(benchmark::State &state)
{
    auto numbers = shop().reg.container.read(billNumberServiceProvider);
    qint64 n = 0;
    for (auto _ : state)
        awaitTask(numbers->record(++n, QDateTime::currentDateTime()));
}

void CheckoutPartStore(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(false);
    auto bills = s.reg.container.read(billRepositoryProvider);
    BillingState open;
    open.items = s.lines;
    for (auto _ : state) {
        NewBill draft;
        draft.billDateTime = QDateTime::currentDateTime();
        draft.totalAmount = open.total();
        draft.taxAmount = open.taxAmount();
        draft.discountAmount = open.totalDiscount();
        draft.paymentMode = u"Cash"_s;
        draft.lines = s.lines;
        benchmark::DoNotOptimize(awaitTask(bills->insertCheckedOutBill(std::move(draft))));
    }
}

BENCHMARK(CheckoutPartNumber)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(CheckoutPartStore)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Argument: 0 = synchronous OFF (the work itself), 1 = synchronous FULL (with the disk's flush).
// The headline pair: the whole call beside bare with the customer's totals.
BENCHMARK(CheckoutWholeCall)
    ->Name("Checkout10Lines/ours")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(salesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(CheckoutBareWhole)
    ->Name("Checkout10Lines/bare")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(salesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// Up to the commit, beside the bare bill transaction alone (without the customer's totals).
BENCHMARK(CheckoutToCommitOurs)
    ->Name("Checkout10LinesToCommit/ours")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(salesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(CheckoutBareBill)
    ->Name("Checkout10LinesToCommit/bare")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(salesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(CheckoutSideBySide)
    ->Name("Checkout10LinesSideBySide")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(salesPerRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

ZEMBIRA_BENCH_MAIN()
