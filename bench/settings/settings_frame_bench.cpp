// The settings screen on the large generated shop, with the host's real plug-ins (preferences in
// their file under a fresh data folder): from going to "/settings" to its first painted frame, and
// from choosing each tab to its painted frame (the first visit builds the tab).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "app/routes.h"
#include "appentry.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "features/settings/presentation/settingsscreen.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"
#include "widgetsbenchmain.h"

// The benchmark starts no application library through the host's entry point.
void zembiraAppMain(QWidget *, BinaryMessenger *)
{
}

namespace {

// One app window: real plug-ins over a fresh data folder, the large shop's database, the router
// shown at 1200 × 800 on a page other than the settings.
struct SettingsWorld
{
    SettingsWorld()
    {
        qputenv("ZEMBIRA_DATA_DIR", dataDir.path().toUtf8());
        registry = std::make_unique<PluginRegistry>(&messenger, &host);
        RegisterGeneratedPlugins(registry.get());
        container = std::make_unique<ProviderContainer>(&messenger);
        container->overrideWith(appDatabaseProvider,
                                std::make_shared<AppDatabase>(LargeShop::fromEnvironment().file()));
        awaitTask(container->read(onboardingProvider)->markWelcomeTourCompleted());
        awaitTask(container->read(themeModeProvider)->whenLoaded());
        awaitTask(container->read(currencyProvider)->whenLoaded());
        awaitTask(container->read(shopProfileProvider)->whenLoaded());
        window.resize(1200, 800);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        router = container->watch(appRouterProvider, &window);
        layout->addWidget(router->view());
        window.show();
        router->go(QStringLiteral("/support"));
        settle();
    }
    ~SettingsWorld()
    {
        router.reset();
        window.hide();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    SettingsScreen *screen() const { return qobject_cast<SettingsScreen *>(router->shellPage()); }

    QTemporaryDir dataDir;
    BinaryMessenger messenger;
    QWidget host;
    std::unique_ptr<PluginRegistry> registry;
    std::unique_ptr<ProviderContainer> container;
    QWidget window;
    std::shared_ptr<AppRouter> router;
};

void SettingsOpen(benchmark::State &state)
{
    SettingsWorld w;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        w.router->go(QStringLiteral("/settings"));
        QCoreApplication::processEvents();
        w.window.grab();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        w.router->go(QStringLiteral("/support"));
        SettingsWorld::settle();
    }
}

// Notes the first paint of the chosen tab's page, as the window system's event loop delivers it.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(SettingsWorld &w) : m_w(w) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            const int tab = m_w.screen() ? m_w.screen()->selectedTab() : -1;
            auto *page = m_w.screen() ? m_w.screen()->findChild<QWidget *>(
                                            QStringLiteral("settingsTabPage_%1").arg(tab))
                                      : nullptr;
            auto *widget = qobject_cast<QWidget *>(watched);
            painted = page && widget && (widget == page || page->isAncestorOf(widget));
        }
        return false;
    }

private:
    SettingsWorld &m_w;
};

// Arg: the tab chosen, starting from the General tab of a freshly opened screen. The time runs
// from the choice to the tab's first painted frame, with the event loop running as in the app;
// the tab's sections below its first screen may be built after that frame (all_sections_ms).
void SettingsTabSwitch(benchmark::State &state)
{
    SettingsWorld w;
    const int tab = int(state.range(0));
    double built = 0, complete = 0;
    for (auto _ : state) {
        w.router->go(QStringLiteral("/settings"));
        SettingsWorld::settle();
        FirstPaint frame(w);
        QElapsedTimer clock;
        clock.start();
        w.screen()->selectTab(tab);
        built += double(clock.nsecsElapsed()) / 1e6;
        while (!frame.painted)
            QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        while (!w.screen()->isTabComplete())
            QCoreApplication::processEvents();
        complete += double(clock.nsecsElapsed()) / 1e6;
        w.router->go(QStringLiteral("/support"));
        SettingsWorld::settle();
    }
    state.counters["built_ms"] = built / double(state.iterations());
    state.counters["all_sections_ms"] = complete / double(state.iterations());
}

} // namespace

BENCHMARK(SettingsOpen)
    ->Name("SettingsScreen/openToFirstFrame")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(SettingsTabSwitch)
    ->Name("SettingsScreen/tabSwitch")
    ->DenseRange(1, 4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

ZEMBIRA_WIDGETS_BENCH_MAIN()
