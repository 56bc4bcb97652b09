// Customers, estimates and purchase orders at a large shop: ours beside the same reads through
// bare SQLite. The customer search runs as the list and the picker run it, from the app's search
// index (read whole once, before the first key is timed), beside the in-memory floor (a plain loop
// over the names lower-cased once) and the SQL it replaced; and on the customers screen from every
// key to its answer on screen, beside the floor painting a plain list of its rows. A regular's
// history runs ours and bare call by call in turn.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "baresqlite.h"
#include "inturn.h"
#include "widgetsbenchmain.h"
#include "app/screendeps.h"
#include "core/database/appdatabase.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "core/state/currency.h"
#include "features/customers/data/customerrepository.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "features/inventory/data/itemlookuprepository.h"
#include "features/purchases/data/purchaseorderrepository.h"
#include "features/quotations/data/quotationrepository.h"
#include "features/quotations/domain/estimatedraft.h"
#include "largeshop.h"
#include "shownanswer.h"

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

// The in-memory floor of a customer search: every customer in the list's order (by name as SQLite
// orders text, then id), the name lower-cased once, and per search a plain loop that counts the
// matches and keeps the first 40. A text of digits is looked for in the phones too; a text with
// anything else cannot be in a phone, which holds digits only.
class BareCustomerSearch
{
public:
    static constexpr int shown = 40;
    struct Answer
    {
        qint64 count = 0;
        std::vector<qint64> firstIds;
        bool operator==(const Answer &) const = default;
    };
    struct Row
    {
        qint64 id;
        QString lowerName;
        QString phone;
        QString name;
    };

    explicit BareCustomerSearch(BareSqlite &bare)
    {
        auto *all = bare.stmt("SELECT id, name, phone FROM customers ORDER BY name, id");
        while (bare.step(all))
            m_rows.push_back(
                Row{sqlite3_column_int64(all, 0), column(all, 1).toLower(), column(all, 2), column(all, 1)});
    }
    // The answer, and the rows of the first 40 when asked for.
    Answer find(const QString &text, std::vector<const Row *> *first = nullptr) const
    {
        const QString needle = text.trimmed().toLower();
        const bool digits =
            !needle.isEmpty() && std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.isDigit(); });
        Answer answer;
        for (const Row &row : m_rows) {
            if (!row.lowerName.contains(needle) && !(digits && row.phone.contains(needle)))
                continue;
            if (++answer.count <= shown) {
                answer.firstIds.push_back(row.id);
                if (first)
                    first->push_back(&row);
            }
        }
        return answer;
    }

private:
    static QString column(sqlite3_stmt *s, int c)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    }
    std::vector<Row> m_rows;
};

const BareCustomerSearch &bareSearch()
{
    static BareSqlite bare(LargeShop::fromEnvironment().file());
    static const BareCustomerSearch floor(bare);
    return floor;
}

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

// The same six keys answered by the in-memory floor.
void SearchKeystrokeBare(benchmark::State &state)
{
    const BareCustomerSearch &floor = bareSearch();
    for (auto _ : state)
        for (const QString &q : keystrokes)
            benchmark::DoNotOptimize(floor.find(q));
    state.counters["s_per_key"] = benchmark::Counter(double(state.iterations()) * keysPerRun,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same six keys as the SQL the index replaced.
void SearchKeystrokeSql(benchmark::State &state)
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

// Ours and bare call by call in turn, which of the two goes first alternating, so that a busy
// moment of the machine falls on both alike; the medians of each side's calls and their ratio.
void sideBySide(benchmark::State &state, const std::string &what, const std::function<void()> &ours,
                const std::function<void()> &bare)
{
    std::vector<double> oursMs, bareMs;
    QElapsedTimer clock;
    auto timed = [&](const std::function<void()> &call, std::vector<double> &into) {
        clock.start();
        call();
        into.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    InTurn inTurn;
    for (auto _ : state)
        inTurn([&] { timed(ours, oursMs); }, [&] { timed(bare, bareMs); });
    const double o = medianOf(oursMs), b = medianOf(bareMs);
    state.counters["ours_ms"] = o;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
    noteGoalRow(what, o, b);
}

// The regular's 10,000 bills on an open store beside the same read on an open bare connection.
void HistorySideBySide(benchmark::State &state)
{
    Shop &s = shop();
    sideBySide(
        state, "a regular's history, median call",
        [&] { benchmark::DoNotOptimize(awaitTask(s.customers.getBillsForCustomer(1))); },
        [&] { benchmark::DoNotOptimize(bareHistoryOf(s.bare).data()); });
}

// The first read after opening the shop: a new store (its connection opened on the first
// statement) beside a new bare connection, each call.
void HistoryFirstReadSideBySide(benchmark::State &state)
{
    const QString path = shop().path;
    sideBySide(
        state, "a regular's history, first read in a fresh store, median",
        [&] {
            CustomerRepository customers(std::make_shared<AppDatabase>(path));
            benchmark::DoNotOptimize(awaitTask(customers.getBillsForCustomer(1)));
        },
        [&] {
            BareSqlite bare(path);
            benchmark::DoNotOptimize(bareHistoryOf(bare).data());
        });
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

// ---- the customers screen: a key to the repainted list ----

// The customers screen at 1200 × 800 over its own store of the shop and the host's preference
// plug-in, shown with its first page (the search index read whole) before the first key.
struct CustomerScreenWorld
{
    CustomerScreenWorld()
    {
        container.overrideWith(appDatabaseProvider, db);
        awaitTask(container.read(currencyProvider)->whenLoaded());
        screen = std::make_unique<CustomerListScreen>(customerScreensDeps(container));
        screen->resize(1200, 800);
        screen->show();
        if (!loopUntil([&] { return !screen->isLoading() && screen->model().rowCount() > 0; }, std::chrono::minutes(2)))
            throw std::runtime_error("the customers screen showed no customers");
        search = screen->findChild<QLineEdit *>(u"customerSearch"_s);
        list = screen->findChild<QListView *>(u"customerList"_s);
    }
    // The list holds the answer: its count and its first rows, in order.
    bool holds(const BareCustomerSearch::Answer &answer) const
    {
        if (screen->isLoading() || screen->totalCount() != answer.count)
            return false;
        const QList<Customer> &rows = screen->model().customers();
        if (rows.size() < qsizetype(answer.firstIds.size()))
            return false;
        for (size_t i = 0; i < answer.firstIds.size(); ++i)
            if (rows[qsizetype(i)].id != answer.firstIds[i])
                return false;
        return true;
    }

    QTemporaryDir dir;
    BinaryMessenger messenger;
    PreferencesPlugin prefs{&messenger, dir.filePath(u"preferences.json"_s)};
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(LargeShop::fromEnvironment().file());
    ProviderContainer container{&messenger};
    std::unique_ptr<CustomerListScreen> screen;
    QLineEdit *search = nullptr;
    QListView *list = nullptr;
};

// The floor's screen: a search field over a plain list view of the floor's first 40 rows (name and
// phone, one line each) in a window of the same size, under the same look. Plain Qt widgets, none
// of ours: what the floor's answer costs to show.
struct BareListWindow
{
    BareListWindow()
    {
        window.resize(1200, 800);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(search);
        column->addWidget(list, 1);
        list->setModel(&rows);
        list->setUniformItemSizes(true);
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    QLineEdit *search = new QLineEdit(&window);
    QListView *list = new QListView(&window);
    QStringListModel rows;
};

// Each key of a word typed and erased on the customers screen, from the key until the cashier sees
// its answer (ShownAnswer): the end of the first paint of the list that shows the key's answer (its
// count and its first rows, checked against the floor's) when the key changed the list, else the
// key's text painted in the field with the answer in; as the window paints itself. Every key is
// timed, those whose answer leaves the list as it was too. Beside the floor: the same key in a
// plain field, the loop's answer into a plain list of 40 rows, to that list's first paint. The two
// sides take the keys in turn, which goes first alternating. One iteration is one pass over the word.
void CustomerSearchScreen(benchmark::State &state, const QString &word, const std::string &what)
{
    const BareCustomerSearch &floor = bareSearch();
    CustomerScreenWorld ours;
    BareListWindow bare;
    BareCustomerSearch::Answer expected;
    ShownAnswer oursShown(ours.search, ours.list, [&] { return ours.holds(expected); });
    ShownAnswer bareShown(bare.search, bare.list);
    const QStringList texts = typedAndErased(word);
    std::vector<double> oursMs, bareMs;
    int listKept = 0;
    QElapsedTimer clock;
    auto keyOurs = [&](const QString &text) {
        oursShown.arm();
        clock.start();
        ours.search->setText(text);
        if (!oursShown.waitShown(std::chrono::seconds(30))) {
            state.SkipWithError("the customers screen did not show the answer");
            return;
        }
        oursMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        listKept += oursShown.listChanged() ? 0 : 1;
    };
    auto keyBare = [&](const QString &text) {
        bareShown.arm();
        clock.start();
        bare.search->setText(text);
        std::vector<const BareCustomerSearch::Row *> first;
        benchmark::DoNotOptimize(floor.find(text, &first));
        QStringList lines;
        for (const BareCustomerSearch::Row *row : first)
            lines << row->name + u"   "_s + row->phone;
        bare.rows.setStringList(lines);
        if (!bareShown.waitShown(std::chrono::seconds(30)))
            state.SkipWithError("the plain list was not painted");
        bareMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    InTurn inTurn;
    for (auto _ : state) {
        for (const QString &text : texts) {
            expected = floor.find(text);
            inTurn([&] { keyOurs(text); }, [&] { keyBare(text); });
        }
    }
    state.counters["median_ms"] = medianOf(oursMs);
    state.counters["worst_ms"] = worstOf(oursMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    state.counters["bare_worst_ms"] = worstOf(bareMs);
    state.counters["keys_list_kept"] = listKept;
    noteGoalRow("customer search, " + what + ", every key to its answer shown, median", medianOf(oursMs),
                medianOf(bareMs));
    noteGoalRow("customer search, " + what + ", every key to its answer shown, worst", worstOf(oursMs),
                worstOf(bareMs));
}

void reportArgs(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

// Names typed as a cashier types one, and a phone number digit by digit; three passes each.
BENCHMARK_CAPTURE(CustomerSearchScreen, names, u"Customer 4217"_s, "names")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CustomerSearchScreen, phoneDigits, u"9000004217"_s, "phone digits")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SearchKeystrokeOurs)->Name("SearchSixKeystrokes/ours")->Apply(reportArgs);
BENCHMARK(SearchKeystrokeBare)->Name("SearchSixKeystrokes/bare")->Apply(reportArgs);
BENCHMARK(SearchKeystrokeSql)->Name("SearchSixKeystrokes/sql")->Apply(reportArgs);
BENCHMARK(PageAtOffsetOurs)->Name("PageAtOffset10000/ours")->Apply(reportArgs);
BENCHMARK(PageAtOffsetBare)->Name("PageAtOffset10000/bare")->Apply(reportArgs);
BENCHMARK(FindByPhoneOurs)->Name("FindByPhone/ours")->Apply(reportArgs);
BENCHMARK(FindByPhoneBare)->Name("FindByPhone/bare")->Apply(reportArgs);
// Fixed iterations: each run notes its goal row once.
BENCHMARK(HistorySideBySide)->Name("HistorySideBySide")->Iterations(20)->Apply(reportArgs);
BENCHMARK(HistoryFirstReadSideBySide)->Name("HistoryFirstReadSideBySide")->Iterations(10)->Apply(reportArgs);
BENCHMARK(UsuallyBuysOurs)->Name("UsuallyBuys/ours")->Apply(reportArgs);
BENCHMARK(UsuallyBuysBare)->Name("UsuallyBuys/bare")->Apply(reportArgs);
BENCHMARK(PurchaseBoardOurs)->Name("PurchaseOrdersRead/ours")->Apply(reportArgs);
BENCHMARK(OpenEstimatesOurs)->Name("OpenEstimatesRead/ours")->Apply(reportArgs);
BENCHMARK(EstimatePickerKeystroke)->Name("EstimatePickerFiveKeystrokes")->Apply(reportArgs);

ZEMBIRA_WIDGETS_BENCH_MAIN()
