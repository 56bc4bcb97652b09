// The register on the large generated shop (ZEMBIRA_BENCH_ITEMS items; 20,000 by default), offscreen,
// through the real screens over the real database file, the host's preference plug-in over a real
// preferences.json and the fake plug-ins of the tests for the rest:
// - per keystroke of a search typed and erased letter by letter, a word that runs from every
//   generated name ("Product N") down to a few and one that matches nothing: the item grid to its
//   complete whole-catalogue answer (filter, model swap, visible cards painted, and whatever the
//   event loop then has to do for it), quick entry's list and the scanner suggestions, beside a
//   bare loop doing the same lower-case `contains` over a vector of the names and codes lower-cased
//   once, stopping at the grid's 2,000 matches; the mean, the worst and the very first key after
//   the view opens (every card it shows is new);
// - each key of a digit query ("1", "19", "199", "1999") in the grid with two other cores busy,
//   to its answer on screen, ours and the bare loop key by key in turn, the worst of each key
//   reported per key;
// - a sale completed right after a word was typed in the grid, one event-loop turn per key;
// - opening the register in each layout until its pane is usable, with the longest stall of the UI
//   thread seen meanwhile;
// - adding a line to a 200-line bill with the cart panel shown, and the grid's refresh after a
//   stock write (what a sale does to the item list).

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <map>
#include <memory>

#include "widgetsbenchmain.h"
#include "app/screendeps.h"
#include "core/database/appdatabase.h"
#include "core/database/databasefailure.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "features/billing/domain/billingcontroller.h"
#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/cart/cartview.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/billing/presentation/register/registerdeps.h"
#include "features/billing/presentation/register/scannerview.h"
#include "core/platform/preferences.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/domain/catalogueindex.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "host/plugins/preferences/preferencesplugin.h"
#include "busycores.h"
#include "inturn.h"
#include "largeshop.h"
#include "shownanswer.h"
#include "testenv.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One register window over a working copy of the large shop.
struct Shop
{
    explicit Shop(BillingMode mode)
    {
        static const QString file = LargeShop::fromEnvironment().file();
        db = std::make_shared<AppDatabase>(scratchCopy(file, u"register.sqlite"_s));
        env->container().overrideWith(appDatabaseProvider, db);
        awaitTask(env->container().read(preferencesProvider)->setString(BillingModeKeys::billingMode,
                                                                        billingModeName(mode)));
        awaitTask(env->container().read(shopProfileProvider)->whenLoaded());
        awaitTask(env->container().read(currencyProvider)->whenLoaded());
    }
    ~Shop()
    {
        screen.reset();
        processEvents();
    }
    void open()
    {
        screen = std::make_unique<BillingScreen>(registerDeps(env->container()));
        screen->resize(1280, 800);
        screen->show();
    }
    bool usable() const
    {
        if (auto *grid = qobject_cast<ItemGrid *>(screen->entryPane()))
            return grid->model()->rowCount() > 0;
        if (auto *quick = qobject_cast<QuickEntryView *>(screen->entryPane()))
            return quick->isLoaded();
        if (auto *scanner = qobject_cast<ScannerView *>(screen->entryPane()))
            return scanner->isLoaded();
        return false;
    }
    void openUntilUsable(BillingMode mode)
    {
        open();
        auto catalogue = env->container().read(catalogueSearchProvider);
        pollUntil([&] { return screen->mode() == mode && usable() && catalogue->index() && !catalogue->isBusy(); },
                  std::chrono::seconds(120));
        screen->repaint();
    }

    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>();
    // Replaces the fake preference plug-in on the same channel.
    std::unique_ptr<PreferencesPlugin> prefs =
        std::make_unique<PreferencesPlugin>(&env->messenger(), env->dataDir() + u"/preferences.json"_s);
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<BillingScreen> screen;
};

const QString broad = u"Product 1999"_s; // every generated name at first, then fewer with each key
const QString narrow = u"zqx"_s;         // nothing: every key reads the whole catalogue

void typeAndErase(benchmark::State &state, BillingMode mode, const QString &query)
{
    Shop shop(mode);
    shop.openUntilUsable(mode);
    QLineEdit *field = nullptr;
    QWidget *paint = nullptr;
    if (auto *grid = qobject_cast<ItemGrid *>(shop.screen->entryPane())) {
        field = shop.screen->findChild<QLineEdit *>(u"itemGridSearch"_s);
        paint = grid->view()->viewport();
    } else if (auto *quick = qobject_cast<QuickEntryView *>(shop.screen->entryPane())) {
        field = quick->searchField();
        paint = quick->list()->viewport();
    } else if (auto *scanner = qobject_cast<ScannerView *>(shop.screen->entryPane())) {
        field = scanner->scanField();
        paint = scanner->suggestions()->viewport();
    }
    const QStringList texts = typedAndErased(query);
    double worstMs = 0;
    double totalMs = 0;
    double answerMs = 0;
    qint64 keys = 0;
    // The first pass shows every card for the first time; later passes bring back cards already seen.
    double firstPassMs = 0;
    bool firstPass = true;
    // The very first key after the view opened: every card it shows is drawn for the first time.
    double firstKeyMs = -1;
    for (auto _ : state) {
        for (const QString &text : texts) {
            QElapsedTimer one;
            one.start();
            field->setText(text);
            answerMs += one.nsecsElapsed() / 1e6;
            // An answer that comes later than the key counts to the key.
            QCoreApplication::processEvents();
            paint->repaint();
            const double ms = one.nsecsElapsed() / 1e6;
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            if (firstPass)
                firstPassMs += ms;
            if (firstKeyMs < 0)
                firstKeyMs = ms;
            ++keys;
        }
        firstPass = false;
    }
    state.counters["per_key_ms"] = totalMs / double(keys);
    state.counters["first_pass_per_key_ms"] = firstPassMs / double(texts.size());
    state.counters["first_key_ms"] = firstKeyMs;
    state.counters["answer_ms"] = answerMs / double(keys);
    state.counters["worst_ms"] = worstMs;
    state.counters["items"] = double(LargeShop::fromEnvironment().items);
}

void BM_GridSearch(benchmark::State &s, const QString &q)
{
    typeAndErase(s, BillingMode::dashboard, q);
}
void BM_QuickEntrySearch(benchmark::State &s, const QString &q)
{
    typeAndErase(s, BillingMode::quickEntry, q);
}
void BM_ScannerSuggestions(benchmark::State &s, const QString &q)
{
    typeAndErase(s, BillingMode::scanner, q);
}

// The grid's search the simplest way: the names and codes of the catalogue (in its order)
// lower-cased once into plain vectors, and per key a `contains` over them until the grid's 2,000
// matches are found.
struct BareCatalogue
{
    explicit BareCatalogue(const CatalogueIndex &index)
    {
        for (const Item &item : index.items()) {
            names.push_back(item.name.toLower());
            codes.push_back(item.code ? item.code->toLower() : QString());
        }
    }
    std::vector<qsizetype> match(const QString &text) const
    {
        const QString needle = text.toLower();
        std::vector<qsizetype> found;
        for (size_t i = 0; i < names.size() && found.size() < size_t(CatalogueLists::itemLimit); ++i)
            if (names[i].contains(needle) || (!codes[i].isEmpty() && codes[i].contains(needle)))
                found.push_back(qsizetype(i));
        return found;
    }
    std::vector<QString> names;
    std::vector<QString> codes;
};

void BM_BareNameMatch(benchmark::State &state, const QString &query)
{
    Shop shop(BillingMode::dashboard);
    const BareCatalogue bare(*awaitTask(shop.env->container().read(catalogueSearchProvider)->ready()));
    const QStringList texts = typedAndErased(query);
    size_t found = 0;
    double worstMs = 0;
    double totalMs = 0;
    double firstKeyMs = -1;
    qint64 keys = 0;
    for (auto _ : state) {
        for (const QString &text : texts) {
            QElapsedTimer one;
            one.start();
            found += bare.match(text).size();
            const double ms = one.nsecsElapsed() / 1e6;
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            if (firstKeyMs < 0)
                firstKeyMs = ms;
            ++keys;
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["per_key_ms"] = totalMs / double(keys);
    state.counters["first_key_ms"] = firstKeyMs;
    state.counters["worst_ms"] = worstMs;
}

// A digit query typed in the grid, "1" to "1999", with two other cores busy (a spinning process
// pinned to each), as on a shop's computer where another program works: each key until its answer
// is on screen as the window paints itself (ShownAnswer: the grid's paint when its cards changed,
// else the field's), beside the bare loop on the same key, the two in turn (which goes first
// alternating); the field is cleared between passes, untimed. The worst of each key over the
// passes is a goal row, and the worst key of all. The bare side paints nothing: it is the floor of
// the answer.
void BM_GridDigitKeys(benchmark::State &state)
{
    // Started before the shop is read: the spinners share none of the catalogue's pages.
    const BusyCores load(2);
    Shop shop(BillingMode::dashboard);
    shop.openUntilUsable(BillingMode::dashboard);
    auto *grid = qobject_cast<ItemGrid *>(shop.screen->entryPane());
    auto *field = shop.screen->findChild<QLineEdit *>(u"itemGridSearch"_s);
    ShownAnswer shown(field, grid->view());
    const BareCatalogue bare(*awaitTask(shop.env->container().read(catalogueSearchProvider)->ready()));
    const QStringList texts{u"1"_s, u"19"_s, u"199"_s, u"1999"_s};
    std::map<QString, std::vector<double>> oursMs, bareMs;
    InTurn inTurn;
    auto keyOurs = [&](const QString &text) {
        shown.arm();
        QElapsedTimer one;
        one.start();
        field->setText(text);
        if (!shown.waitShown(std::chrono::seconds(30)))
            state.SkipWithError("the grid did not show the answer");
        oursMs[text].push_back(one.nsecsElapsed() / 1e6);
    };
    auto keyBare = [&](const QString &text) {
        QElapsedTimer one;
        one.start();
        benchmark::DoNotOptimize(bare.match(text));
        bareMs[text].push_back(one.nsecsElapsed() / 1e6);
    };
    for (auto _ : state) {
        state.PauseTiming();
        shown.arm();
        field->clear();
        shown.waitShown(std::chrono::seconds(30));
        state.ResumeTiming();
        for (const QString &text : texts)
            inTurn([&] { keyOurs(text); }, [&] { keyBare(text); });
    }
    const std::string items = std::to_string(LargeShop::fromEnvironment().items);
    const std::string busy = ", " + std::to_string(load.count()) + " cores busy";
    double worstOurs = 0, worstBare = 0;
    for (const QString &text : texts) {
        const double o = worstOf(oursMs[text]), b = worstOf(bareMs[text]);
        state.counters["worst_ms_" + text.toStdString()] = o;
        noteGoalRow("grid key \"" + text.toStdString() + "\" at " + items + " items" + busy + ", worst", o, b);
        worstOurs = std::max(worstOurs, o);
        worstBare = std::max(worstBare, b);
    }
    state.counters["worst_ms"] = worstOurs;
    state.counters["busy_cores"] = load.count();
    noteGoalRow("grid digit query at " + items + " items" + busy + ", worst key", worstOurs, worstBare);
}

// A word typed in the grid, one turn of the event loop per key as a cashier's keys come, then at
// once a sale of one line: from the checkout's start to its committed bill. Beside it the same sale
// with nothing typed, on the same machine at the same time: typing should add nothing.
void BM_SaleRightAfterTypingInGrid(benchmark::State &state, bool typing)
{
    Shop shop(BillingMode::dashboard);
    shop.openUntilUsable(BillingMode::dashboard);
    // Start-up has checked the file once its first frame was up; no sale pays for that.
    awaitTask(DatabaseFailure::findDamage(*shop.db));
    auto controller = shop.env->container().read(billingControllerProvider);
    auto *grid = qobject_cast<ItemGrid *>(shop.screen->entryPane());
    auto *field = shop.screen->findChild<QLineEdit *>(u"itemGridSearch"_s);
    // Another item each time: the same one again within 250 ms would not be added.
    const QList<Item> lines = grid->model()->items();
    qsizetype next = 0;
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        processEvents();
        controller->addItem(lines.at(next++ % lines.size()));
        for (int n = 1; typing && n <= broad.size(); ++n) {
            field->setText(broad.left(n));
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        QElapsedTimer sale;
        sale.start();
        if (!awaitTask(controller->checkoutAndPrint(u"Cash"_s))) {
            state.SkipWithError("the sale failed");
            break;
        }
        worstMs = std::max(worstMs, sale.nsecsElapsed() / 1e6);
        state.PauseTiming();
        shop.env->container().read(catalogueSearchProvider)->index();
        pollUntil([&] { return !shop.env->container().read(catalogueSearchProvider)->isBusy(); });
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}

// Start of the page to a usable pane, with the longest gap between two turns of the event loop.
void BM_OpenRegister(benchmark::State &state, BillingMode mode)
{
    double worstStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Shop shop(mode);
        state.ResumeTiming();
        QElapsedTimer gap;
        gap.start();
        double stall = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        tick.start();
        shop.openUntilUsable(mode);
        tick.stop();
        stall = std::max(stall, gap.nsecsElapsed() / 1e6);
        worstStall = std::max(worstStall, stall);
        state.PauseTiming();
        shop.screen.reset();
        state.ResumeTiming();
    }
    state.counters["worst_stall_ms"] = worstStall;
}

// One more line on a bill of 200 lines, the cart panel updated and painted.
void BM_AddLineTo200LineBill(benchmark::State &state)
{
    Shop shop(BillingMode::dashboard);
    shop.openUntilUsable(BillingMode::dashboard);
    auto controller = shop.env->container().read(billingControllerProvider);
    auto *grid = qobject_cast<ItemGrid *>(shop.screen->entryPane());
    auto *cart = qobject_cast<CartView *>(shop.screen->billPane());
    const QList<Item> items = grid->model()->items();
    QList<CartItem> lines;
    for (int i = 0; i < 200; ++i)
        lines.append(CartItem{items.at(i), 1, false});
    qsizetype next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller->replaceCartContents(lines, 0);
        processEvents();
        const Item &extra = items.at(200 + next++ % (items.size() - 200));
        state.ResumeTiming();
        controller->addItem(extra);
        cart->lines()->viewport()->repaint();
    }
}

// A stock write to one item (what a checkout does) until the grid shows the new list, painted:
// the worker re-runs the list; the UI thread swaps the model.
void BM_GridRefreshAfterSale(benchmark::State &state)
{
    Shop shop(BillingMode::dashboard);
    shop.openUntilUsable(BillingMode::dashboard);
    auto *grid = qobject_cast<ItemGrid *>(shop.screen->entryPane());
    const qint64 id = grid->model()->itemAt(0).id;
    qint64 stock = 1000;
    double uiMs = 0;
    for (auto _ : state) {
        const qint64 want = --stock;
        auto write = [id, want](Connection &c) {
            ItemsCompanion change;
            change.stockQty = ColumnValue<qint64>(want);
            c.items().update(change, Where::byId(id));
        };
        awaitTask(shop.db->run(std::move(write)));
        pollUntil([&] { return grid->model()->itemAt(0).stockQty == want; }, std::chrono::seconds(30));
        QElapsedTimer paint;
        paint.start();
        grid->view()->viewport()->repaint();
        uiMs = std::max(uiMs, paint.nsecsElapsed() / 1e6);
    }
    state.counters["paint_ms"] = uiMs;
}

} // namespace

BENCHMARK_CAPTURE(BM_GridSearch, broad, broad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_GridSearch, narrow, narrow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_QuickEntrySearch, broad, broad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_QuickEntrySearch, narrow, narrow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScannerSuggestions, broad, broad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ScannerSuggestions, narrow, narrow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BareNameMatch, broad, broad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BareNameMatch, narrow, narrow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridDigitKeys)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_SaleRightAfterTypingInGrid, typed, true)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_SaleRightAfterTypingInGrid, untyped, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_OpenRegister, grid, BillingMode::dashboard)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_OpenRegister, quick, BillingMode::quickEntry)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_OpenRegister, scanner, BillingMode::scanner)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AddLineTo200LineBill)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GridRefreshAfterSale)->Unit(benchmark::kMillisecond)->Iterations(10);

ZEMBIRA_WIDGETS_BENCH_MAIN()
