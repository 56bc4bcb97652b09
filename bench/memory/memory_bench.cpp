// The memory the application holds as a cashier goes through every view of the large generated
// shop (1M bills, ZEMBIRA_BENCH_ITEMS items: 200000 for the largest catalogue, 100,000 customers):
// the app's router and shell in one window with the host's real plug-ins (preferences in their
// file under a fresh data folder) over a working copy of the shop, the start-up follow-ups
// included, offscreen. In turn: the dashboard, the register in quick entry with a search typed, the
// register's grid with a search typed, the products screen with a search typed, the reports
// screen with every card of its first range, the customers list with a search typed and a
// regular's history (customer 1, about 10,000 bills). After each, once the view has settled, the
// process's peak (VmHWM) and resident (VmRSS) memory from /proc/self/status, as goal rows in MB,
// and the rise of both on the register's first open. There is no bare side: the goals are the
// figures themselves. Run it alone (one process, one pass: memory only grows within it).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <stdexcept>

#include "app/routes.h"
#include "app/screendeps.h"
#include "appentry.h"
#include "appwindow.h"
#include "core/database/appdatabase.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/binarymessenger.h"
#include "core/platform/preferences.h"
#include "core/providers/providercontainer.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "features/billing/domain/billingmode.h"
#include "features/billing/presentation/register/billingscreen.h"
#include "features/billing/presentation/register/itemgrid.h"
#include "features/billing/presentation/register/quickentryview.h"
#include "features/customers/presentation/customerdetailscreen.h"
#include "features/customers/presentation/customerlistscreen.h"
#include "features/inventory/domain/cataloguesearch.h"
#include "features/inventory/data/catalogueproviders.h"
#include "features/inventory/presentation/products/itemsscreen.h"
#include "features/inventory/presentation/products/producttablemodel.h"
#include "features/reports/presentation/reportsscreen.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"
#include "widgetsbenchmain.h"

// The benchmark starts no application library through the host's entry point.
void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}

namespace {

// VmHWM and VmRSS of this process in MB.
struct Memory
{
    double peakMb = 0;
    double residentMb = 0;
};

Memory memoryNow()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    Memory m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        auto kb = [&line](const char *key) {
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
        };
        if (line.startsWith("VmHWM:"))
            m.peakMb = kb("VmHWM:");
        else if (line.startsWith("VmRSS:"))
            m.residentMb = kb("VmRSS:");
    }
    return m;
}

void noteMemory(benchmark::State &state, const std::string &view)
{
    const Memory m = memoryNow();
    state.counters["hwm_MB"] = m.peakMb;
    state.counters["rss_MB"] = m.residentMb;
    noteGoalRow("memory after " + view + ": VmHWM", m.peakMb, -1, "MB");
    noteGoalRow("memory after " + view + ": VmRSS", m.residentMb, -1, "MB");
}

void EveryView(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            AppWindow app(QStringLiteral("memory.sqlite"));
            // The register's stored layout: quick entry first.
            awaitTask(app.container->read(preferencesProvider)
                          ->setString(BillingModeKeys::billingMode, billingModeName(BillingMode::quickEntry)));
            settle(200);
            noteMemory(state, "start (nothing shown)");

            app.open();
            waitFor("the dashboard",
                    [&] { return app.window->findChild<QWidget *>(QStringLiteral("dashboardContent")); });
            settle(2000);
            noteMemory(state, "dashboard");

            const Memory beforeRegister = memoryNow();
            app.router->go(QStringLiteral("/billing"));
            auto catalogue = app.container->read(catalogueSearchProvider);
            waitFor("quick entry", [&] {
                auto *screen = app.page<BillingScreen>();
                auto *quick = screen ? qobject_cast<QuickEntryView *>(screen->entryPane()) : nullptr;
                return quick && quick->isLoaded() && catalogue->index() && !catalogue->isBusy();
            });
            settle();
            const Memory afterRegister = memoryNow();
            state.counters["register_rise_hwm_MB"] = afterRegister.peakMb - beforeRegister.peakMb;
            state.counters["register_rise_rss_MB"] = afterRegister.residentMb - beforeRegister.residentMb;
            noteGoalRow("rise on the register's first open: VmHWM", afterRegister.peakMb - beforeRegister.peakMb, -1,
                        "MB");
            noteGoalRow("rise on the register's first open: VmRSS",
                        afterRegister.residentMb - beforeRegister.residentMb, -1, "MB");
            noteMemory(state, "register, quick entry");
            auto *screen = app.page<BillingScreen>();
            AppWindow::type(qobject_cast<QuickEntryView *>(screen->entryPane())->searchField(),
                            QStringLiteral("product 19"));
            noteMemory(state, "quick entry + search");

            screen->setMode(BillingMode::dashboard);
            waitFor("the grid", [&] {
                auto *grid = qobject_cast<ItemGrid *>(screen->entryPane());
                return grid && grid->model()->rowCount() > 0;
            });
            settle();
            AppWindow::type(screen->findChild<QLineEdit *>(QStringLiteral("itemGridSearch")),
                            QStringLiteral("product 19"));
            noteMemory(state, "grid + search");

            app.router->go(QStringLiteral("/items"));
            waitFor("the products", [&] {
                auto *items = app.page<ItemsScreen>();
                return items && items->tableModel().rowCount() > 0;
            });
            settle();
            AppWindow::type(app.page<ItemsScreen>()->findChild<QLineEdit *>(QStringLiteral("itemsSearchField")),
                            QStringLiteral("product 19"));
            waitFor("the products' search", [&] { return app.page<ItemsScreen>()->isSearchSettled(); });
            noteMemory(state, "products + search");

            app.router->go(QStringLiteral("/reports"));
            int cards = 0;
            QObject::connect(app.page<ReportsScreen>(), &ReportsScreen::cardLoaded, app.window.get(),
                             [&cards](const QString &) { ++cards; });
            waitFor("the reports' cards", [&] { return cards >= 10; });
            settle();
            noteMemory(state, "reports");

            app.router->go(QStringLiteral("/customers"));
            waitFor("the customers", [&] {
                auto *list = app.page<CustomerListScreen>();
                return list && !list->isLoading() && list->model().rowCount() > 0;
            });
            AppWindow::type(app.page<CustomerListScreen>()->findChild<QLineEdit *>(QStringLiteral("customerSearch")),
                            QStringLiteral("customer 42"));
            waitFor("the customers' search", [&] { return !app.page<CustomerListScreen>()->isLoading(); });
            noteMemory(state, "customers + search");

            // A regular's page, as a tap on the customer opens it.
            CustomerDetailScreen::open(app.page<CustomerListScreen>(), customerScreensDeps(*app.container), 1);
            waitFor("the regular's history", [&] {
                for (QWidget *widget : QApplication::allWidgets())
                    if (auto *detail = qobject_cast<CustomerDetailScreen *>(widget))
                        return detail->history().rowCount() > 0;
                return false;
            });
            settle();
            noteMemory(state, "a regular's history");
            const LargeShop shop = LargeShop::fromEnvironment();
            state.counters["bills"] = double(shop.bills);
            state.counters["items"] = double(shop.items);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
        }
    }
}

} // namespace

BENCHMARK(EveryView)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

ZEMBIRA_WIDGETS_BENCH_MAIN()
