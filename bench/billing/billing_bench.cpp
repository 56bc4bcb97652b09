// The open bill and the checkout. Building a 200-line cart reads the totals after every add, as the
// register does when it redraws. The checkout of a 10-line bill on the large generated shop, with
// the host's preference plug-in over a real preferences.json, is timed from checkoutAndPrint to its
// committed transaction beside the same writes (the numbering query included) through the raw
// sqlite3 interface (the ratio table at the end compares the two), and then as the whole call.

#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>

#include <map>
#include <memory>
#include <stdexcept>

#include "barecheckout.h"
#include "baresqlite.h"
#include "benchregister.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/platform/preferences.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billnumberservice.h"
#include "largeshop.h"
#include "realpreferences.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int linesPerBill = 10;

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

// A scratch copy of the large shop with ten limited-stock items of its catalogue.
struct Shop
{
    Shop() : path(scratchCopy(LargeShop::fromEnvironment().file(), u"scratch-billing-bench.sqlite"_s))
    {
        flush();
        db = std::make_shared<AppDatabase>(path);
        reg.container.overrideWith(appDatabaseProvider, db);
        auto pick = [](Connection &c) {
            return c.items().select().where(Where(u"unlimited_stock = 0"_s)).orderBy(u"id"_s).limit(linesPerBill).get();
        };
        for (const Item &item : awaitTask(db->run(std::move(pick))))
            lines.append(CartItem{item, 2, item.priceIncludesTax});
        if (lines.size() != linesPerBill)
            throw std::runtime_error("the large shop has too few limited items");
        bare = std::make_unique<BareSqlite>(path);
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
    // disk: a cashier's next sale comes seconds later, not while that file is still being synced,
    // and its sync must not be billed to the next commit. The plug-in answers a change that writes
    // nothing only once the rewrite before it has landed.
    void settle()
    {
        awaitTask(prefs->remove(u"billing_bench_settle"_s));
        QCoreApplication::processEvents();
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
    RealPreferences realPrefs{&reg.messenger, u"billing-bench-config"_s};
    std::shared_ptr<Preferences> prefs = reg.container.read(preferencesProvider);
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<BareSqlite> bare;
    QList<CartItem> lines;
};

Shop &shop()
{
    static Shop s;
    return s;
}

// From the call to the commit: the bill number, the hand-over to the database worker and the
// transaction, timed until the store announces the committed tables (which it does just before it
// resumes the checkout). The steps after the commit are left out here and measured whole below.
void CheckoutToCommitOurs(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    auto bill = s.reg.controller();
    QElapsedTimer clock;
    qint64 committedAt = 0;
    QObject probe;
    QObject::connect(s.db.get(), &AppDatabase::tablesUpdated, &probe, [&](const TableUpdates &updates) {
        if (updates.tables().contains(TableId::Bills))
            committedAt = clock.nsecsElapsed();
    });
    for (auto _ : state) {
        bill->replaceCartContents(s.lines, 5);
        s.settle(); // what the previous sale left behind is not timed
        committedAt = 0;
        clock.start();
        if (!awaitTask(bill->checkoutAndPrint(u"Cash"_s)) || committedAt == 0)
            state.SkipWithError("checkout stored nothing");
        state.SetIterationTime(double(committedAt) / 1e9);
    }
}

// The whole call, the steps after the commit included (estimate, customer, clearing the bill and
// its table, analytics, kitchen-ticket check).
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
        if (!awaitTask(bill->checkoutAndPrint(u"Cash"_s)))
            state.SkipWithError("checkout stored nothing");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void CheckoutBare(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    BillingState open;
    open.items = s.lines;
    open.discount = 5;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(bareCheckout(*s.bare, open));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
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
BENCHMARK(CheckoutToCommitOurs)
    ->Name("Checkout10Lines/ours")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(CheckoutBare)->Name("Checkout10Lines/bare")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(CheckoutBare)
    ->Name("Checkout10LinesWholeCall/bare")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(CheckoutWholeCall)
    ->Name("Checkout10LinesWholeCall/ours")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

ZEMBIRA_BENCH_MAIN()
