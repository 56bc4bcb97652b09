// The payment page on the large generated shop, with the host's preference plug-in over a real
// preferences.json. Completing a sale is timed from the press of "Complete Transaction" to the page
// closed, beside the same bill's writes (numbering query, bill, lines, stock, commit) straight
// through the sqlite3 interface in the same run (the ratio table compares the two). Opening the
// page is timed from the call to its first painted frame; the contact selector's first fill is
// reported beside it. The customer picker is typed into letter by letter over 100,000 customers:
// the UI thread's own work per keystroke (its CPU time, from the key to the list for that text)
// and the time until the list for the final text shows.

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

#include "barecheckout.h"
#include "benchregister.h"
#include "core/database/appdatabase.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/paymentmethods.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/presentation/billingviewwiring.h"
#include "features/billing/presentation/checkout/checkoutcustomerselector.h"
#include "features/billing/presentation/checkout/checkoutscreen.h"
#include "features/billing/presentation/customers/billingcustomerviews.h"
#include "features/customers/domain/customermodule.h"
#include "features/printing/domain/printerstatus.h"
#include "largeshop.h"
#include "realpreferences.h"
#include "widgetsbenchmain.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int linesPerBill = 10;
constexpr int customerCount = 100000;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs the event loop until the condition holds (checked whenever the loop wakes).
void waitFor(const std::function<bool()> &done)
{
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A register window over a scratch copy of the large shop with 100,000 customers.
struct PaymentShop
{
    PaymentShop() : path(scratchCopy(LargeShop::fromEnvironment().file(), u"scratch-payment-bench.sqlite"_s))
    {
        db = std::make_shared<AppDatabase>(path);
        reg.container.overrideWith(appDatabaseProvider, db);
        awaitTask(db->customStatement(u"PRAGMA synchronous=OFF;"_s));
        awaitTask(db->run([](Connection &c) {
            c.execute(u"BEGIN;"_s);
            for (int i = 0; i < customerCount; ++i)
                c.customers().insert(CustomersCompanion::insert(u"Customer %1"_s.arg(i, 6, 10, QChar(u'0')),
                                                                u"9%1"_s.arg(i, 9, 10, QChar(u'0'))));
            c.execute(u"COMMIT;"_s);
        }));
        awaitTask(db->customStatement(u"PRAGMA synchronous=FULL;"_s));
        auto pick = [](Connection &c) {
            return c.items().select().where(Where(u"unlimited_stock = 0"_s)).orderBy(u"id"_s).limit(linesPerBill).get();
        };
        for (const Item &item : awaitTask(db->run(std::move(pick))))
            lines.append(CartItem{item, 1, item.priceIncludesTax});
        if (lines.size() != linesPerBill)
            throw std::runtime_error("the large shop has too few limited items");

        awaitTask(reg.container.read(shopProfileProvider)->whenLoaded());
        awaitTask(reg.container.read(paymentMethodsProvider)->whenLoaded());
        awaitTask(reg.container.read(currencyProvider)->whenLoaded());
        awaitTask(reg.container.read(customerModuleVisibleProvider)->whenLoaded());

        window = std::make_unique<QWidget>();
        window->resize(1200, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = std::make_shared<AppRouter>(reg.container,
                                             QList<RouteDefinition>{{u"/billing"_s, true,
                                                                     [this](ProviderContainer &, const RouteMatch &) {
                                                                         entry = new QLineEdit;
                                                                         return static_cast<QWidget *>(entry);
                                                                     }}},
                                             u"/billing"_s);
        layout->addWidget(router->view());
        (new AppMessenger(window.get()))->makeAppWide();
        bill = reg.controller();
        // The printer status holder lives from start-up on (the shell's printer bar watches it);
        // its first probes are over before anything is timed.
        reg.container.read(printerStatusProvider);
        window->show();
        QElapsedTimer settle;
        settle.start();
        waitFor([&] { return settle.elapsed() > 3000; });
    }

    // Pushes the page as the register's F12 does; answers it once it is on top.
    CheckoutScreen *openPage(std::optional<QString> method)
    {
        pending =
            CheckoutScreen::open(checkoutScreenDeps(reg.container), entry, bill->state().total(), std::move(method));
        return qobject_cast<CheckoutScreen *>(router->currentPage());
    }

    QString path;
    BenchRegister reg;
    RealPreferences prefs{&reg.messenger, u"payment-bench-config"_s};
    std::shared_ptr<AppDatabase> db;
    QList<CartItem> lines;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
    std::shared_ptr<BillingController> bill;
    QLineEdit *entry = nullptr;
    QCoro::Task<bool> pending;
};

// Kept to the end of the process: its widgets must not outlive the application object.
PaymentShop &shop()
{
    static PaymentShop *s = new PaymentShop;
    return *s;
}

void CompleteSaleOurs(benchmark::State &state)
{
    PaymentShop &s = shop();
    QElapsedTimer clock;
    double clearedMs = 0;
    for (auto _ : state) {
        s.bill->replaceCartContents(s.lines, 5);
        CheckoutScreen *page = s.openPage(u"card"_s);
        // The cashier presses once the page has settled (its contact list filled in).
        auto *selector = page->findChild<BillingCheckoutCustomerSelector *>();
        waitFor([&] { return !selector->isLoading(); });
        auto *complete = page->findChild<QPushButton *>(u"completeTransactionButton"_s);
        clock.start();
        complete->click();
        waitFor([&] { return s.bill->state().items.isEmpty(); });
        clearedMs += double(clock.nsecsElapsed()) / 1e6;
        waitFor([&] { return s.router->pagesAboveShell() == 0; });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!s.bill->state().items.isEmpty())
            state.SkipWithError("the sale was not stored");
    }
    state.counters["cleared_ms"] = clearedMs / double(state.iterations());
}

void CompleteSaleBare(benchmark::State &state)
{
    PaymentShop &s = shop();
    BareSqlite bare(s.path);
    bare.exec("PRAGMA synchronous=FULL;");
    BillingState open;
    open.items = s.lines;
    open.discount = 5;
    QElapsedTimer clock;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        clock.start();
        benchmark::DoNotOptimize(bareCheckout(bare, open));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// Catches the first paint of the payment page.
struct FirstPaint : QObject
{
    qint64 at = 0;
    QElapsedTimer *clock = nullptr;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at == 0 && qobject_cast<CheckoutScreen *>(watched))
            at = clock->nsecsElapsed();
        return false;
    }
};

void OpenPage(benchmark::State &state)
{
    PaymentShop &s = shop();
    s.bill->replaceCartContents(s.lines, 5);
    QElapsedTimer clock;
    FirstPaint paint;
    paint.clock = &clock;
    qApp->installEventFilter(&paint);
    double filledMs = 0;
    for (auto _ : state) {
        paint.at = 0;
        clock.start();
        CheckoutScreen *page = s.openPage(std::nullopt);
        waitFor([&] { return paint.at != 0; });
        state.SetIterationTime(double(paint.at) / 1e9);
        auto *selector = page->findChild<BillingCheckoutCustomerSelector *>();
        waitFor([&] { return !selector->isLoading(); });
        filledMs += double(clock.nsecsElapsed()) / 1e6;
        QTest::keyClick(page, Qt::Key_Escape);
        waitFor([&] { return s.router->pagesAboveShell() == 0; });
    }
    qApp->removeEventFilter(&paint);
    state.counters["contacts_filled_ms"] = filledMs / double(state.iterations());
}

void PickerSearch(benchmark::State &state)
{
    PaymentShop &s = shop();
    const QString typed = u"Customer 009999"_s;
    double worstKeyMs = 0;
    double keyMsTotal = 0;
    double finalListMs = 0;
    qint64 keys = 0;
    bool matched = true;
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::Task<> running = showBillingCustomerPicker(billingCustomerDeps(s.reg.container), s.entry);
        BillingCustomerPickerSheet *sheet = s.window->findChild<BillingCustomerPickerSheet *>();
        waitFor([&] { return !sheet->isLoading(); });
        auto *search = sheet->findChild<QLineEdit *>(u"customerPickerSearch"_s);
        state.ResumeTiming();
        QElapsedTimer sinceLastKey;
        for (const QChar ch : typed) {
            // The UI thread's work for one key: the key itself and the list it brings.
            const double before = threadCpuMs();
            QTest::keyClick(search, ch.toLatin1());
            sinceLastKey.start();
            waitFor([&] { return !sheet->isLoading(); });
            const double spent = threadCpuMs() - before;
            worstKeyMs = std::max(worstKeyMs, spent);
            keyMsTotal += spent;
            ++keys;
        }
        finalListMs += double(sinceLastKey.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        matched = matched && !sheet->customers().isEmpty() && sheet->customers().first().name == typed;
        sheet->closeSheet();
        waitFor([&] { return running.isReady(); });
        state.ResumeTiming();
    }
    if (!matched)
        state.SkipWithError("the final list does not match the text");
    state.counters["ui_ms_per_key_mean"] = keyMsTotal / double(keys);
    state.counters["ui_ms_per_key_worst"] = worstKeyMs;
    state.counters["final_list_ms"] = finalListMs / double(state.iterations());
}

BENCHMARK(CompleteSaleOurs)->Name("CompleteSale/ours")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(CompleteSaleBare)->Name("CompleteSale/bare")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(OpenPage)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(PickerSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

ZEMBIRA_WIDGETS_BENCH_MAIN()
