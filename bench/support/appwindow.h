#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/routes.h"
#include "benchutil.h"
#include "core/database/appdatabase.h"
#include "core/onboarding/onboardingstate.h"
#include "core/platform/binarymessenger.h"
#include "core/providers/providercontainer.h"
#include "core/router/approuter.h"
#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/state/thememode.h"
#include "host/generatedpluginregistrant.h"
#include "host/pluginregistry.h"
#include "largeshop.h"

// Runs the event loop until `done`, sleeping while it has nothing to do as the app's loop does (a
// UI thread that spins between events is run later by a busy system than the app's, and never
// lets the loop go idle); throws after `bound`.
inline void waitFor(const char *what, const std::function<bool()> &done,
                    std::chrono::milliseconds bound = std::chrono::minutes(3))
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait now and then to look at the bound.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (clock.elapsed() > bound.count())
            throw std::runtime_error(std::string("timed out waiting for ") + what);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Lets whatever a view set off (pictures, follow-ups, a last load) run for a while.
inline void settle(int ms = 1000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(20);
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// One app window as in a user's run: the app's router and shell (the start-up follow-ups included)
// with the host's real plug-ins, preferences in their file under a fresh data folder, over a
// working copy of the large shop named `copyName` in the bench folder.
struct AppWindow
{
    explicit AppWindow(const QString &copyName) : shopCopy(scratchCopy(LargeShop::fromEnvironment().file(), copyName))
    {
        qputenv("ZEMBIRA_DATA_DIR", dataDir.path().toUtf8());
        registry = std::make_unique<PluginRegistry>(&messenger, &host);
        RegisterGeneratedPlugins(registry.get());
        container = std::make_unique<ProviderContainer>(&messenger);
        container->overrideWith(appDatabaseProvider, std::make_shared<AppDatabase>(shopCopy));
        awaitTask(container->read(onboardingProvider)->markWelcomeTourCompleted());
        awaitTask(container->read(themeModeProvider)->whenLoaded());
        awaitTask(container->read(currencyProvider)->whenLoaded());
        awaitTask(container->read(shopProfileProvider)->whenLoaded());
    }
    ~AppWindow()
    {
        router.reset();
        window.reset();
        settle(100);
    }
    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = container->watch(appRouterProvider, window.get());
        layout->addWidget(router->view());
        window->show();
    }
    template <class W> W *page() const { return qobject_cast<W *>(router->shellPage()); }
    // Types a word into a field key by key, one turn of the event loop per key, then lets the
    // answer land.
    static void type(QLineEdit *field, const QString &word)
    {
        if (!field)
            throw std::runtime_error("no search field");
        for (qsizetype n = 1; n <= word.size(); ++n) {
            field->setText(word.left(n));
            QCoreApplication::processEvents();
        }
        settle();
    }

    QTemporaryDir dataDir;
    QString shopCopy;
    BinaryMessenger messenger;
    QWidget host;
    std::unique_ptr<PluginRegistry> registry;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
};
