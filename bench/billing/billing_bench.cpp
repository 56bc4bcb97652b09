// The open bill and the checkout. Building a 200-line cart reads the totals after every add, as the
// register does when it redraws. The checkout of a 10-line bill on the large generated shop is timed
// from checkoutAndPrint to its committed transaction beside the same writes through the raw sqlite3
// interface (the ratio table at the end compares the two), and then as the whole call.

#include <sqlite3.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>

#include <map>
#include <memory>
#include <stdexcept>

#include "baresqlite.h"
#include "benchregister.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billnumberservice.h"
#include "largeshop.h"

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
    void setSync(bool durable)
    {
        flush();
        const QString pragma = durable ? u"PRAGMA synchronous=FULL;"_s : u"PRAGMA synchronous=OFF;"_s;
        awaitTask(db->customStatement(pragma));
        bare->exec(pragma.toLatin1().constData());
    }

    QString path;
    Register reg;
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
        QCoreApplication::processEvents(); // what the previous sale left behind is not timed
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
    for (auto _ : state) {
        state.PauseTiming();
        bill->replaceCartContents(s.lines, 5);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!awaitTask(bill->checkoutAndPrint(u"Cash"_s)))
            state.SkipWithError("checkout stored nothing");
    }
}

void CheckoutBare(benchmark::State &state)
{
    Shop &s = shop();
    s.setSync(state.range(0) == 1);
    BareSqlite &b = *s.bare;
    BillingState open;
    open.items = s.lines;
    open.discount = 5;
    qint64 n = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        ++n;
        clock.start();
        b.exec("BEGIN;");
        sqlite3_stmt *head = b.stmt("INSERT INTO \"bills\" (\"bill_date_time\", \"total_amount\", \"tax_amount\", "
                                    "\"discount_amount\", \"payment_mode\", \"customer_name\", \"customer_phone\", "
                                    "\"customer_id\", \"bill_number\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);");
        sqlite3_bind_int64(head, 1, QDateTime::currentSecsSinceEpoch());
        sqlite3_bind_double(head, 2, open.total());
        sqlite3_bind_double(head, 3, open.taxAmount());
        sqlite3_bind_double(head, 4, open.totalDiscount());
        sqlite3_bind_text(head, 5, "Cash", -1, SQLITE_STATIC);
        sqlite3_bind_null(head, 6);
        sqlite3_bind_null(head, 7);
        sqlite3_bind_null(head, 8);
        sqlite3_bind_int64(head, 9, n);
        b.run(head);
        const qint64 billId = sqlite3_last_insert_rowid(b.db());
        for (const CartItem &line : open.items) {
            sqlite3_stmt *row = b.stmt(
                "INSERT INTO \"bill_items\" (\"bill_id\", \"item_id\", \"item_name\", \"item_price\", \"tax_percent\", "
                "\"discount_percent\", \"discount_amount\", \"hsn_code\", \"quantity\", \"total\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
            const QByteArray name = line.item.name.toUtf8();
            sqlite3_bind_int64(row, 1, billId);
            sqlite3_bind_int64(row, 2, line.item.id);
            sqlite3_bind_text(row, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 4, line.item.price);
            sqlite3_bind_double(row, 5, line.item.taxPercent);
            sqlite3_bind_double(row, 6, line.item.discountPercent);
            sqlite3_bind_double(row, 7, line.item.discountAmount);
            if (line.item.hsnCode) {
                const QByteArray hsn = line.item.hsnCode->toUtf8();
                sqlite3_bind_text(row, 8, hsn.constData(), int(hsn.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(row, 8);
            }
            sqlite3_bind_int64(row, 9, line.quantity);
            sqlite3_bind_double(row, 10, line.total());
            b.run(row);
            sqlite3_stmt *stock = b.stmt("UPDATE items SET stock_qty = stock_qty - ? WHERE id = ?");
            sqlite3_bind_int64(stock, 1, line.quantity);
            sqlite3_bind_int64(stock, 2, line.item.id);
            b.run(stock);
        }
        sqlite3_stmt *back = b.stmt("SELECT * FROM \"bills\" WHERE \"id\" = ?");
        sqlite3_bind_int64(back, 1, billId);
        if (sqlite3_step(back) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(back, 2));
        sqlite3_reset(back);
        b.exec("COMMIT;");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// The two parts of a checkout on their own: recording the bill number (two preference writes
// through the platform channel) and storing the numbered bill on the database worker.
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
BENCHMARK(CheckoutWholeCall)
    ->Name("Checkout10LinesWholeCall")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

ZEMBIRA_BENCH_MAIN()
