#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/routes.h"
#include "app/shell/shelllayout.h"
#include "core/onboarding/onboardingstate.h"
#include "core/state/currency.h"
#include "core/state/thememode.h"
#include "features/customers/domain/customermodule.h"
#include "testenv.h"

// A window holding the app's router at a given size, on a fresh test world. The tour counts as done
// unless a test says otherwise, so that it does not cover the pages.
class FrameWindow
{
public:
    explicit FrameWindow(int width = 1200, int height = 700, bool tourDone = true, bool customers = true,
                         const std::function<void(TestEnv &)> &setup = {})
    {
        if (setup)
            setup(env);
        if (tourDone)
            env.plugins().preferences.insert(OnboardingKeys::welcomeTourCompleted, true);
        if (!customers)
            env.plugins().preferences.insert(CustomerModuleKeys::enabled.name, false);
        // The holders have loaded before the first frame, as after the start-up's database work.
        await(env.container().read(onboardingProvider)->whenLoaded());
        await(env.container().read(customerModuleVisibleProvider)->whenLoaded());
        await(env.container().read(themeModeProvider)->whenLoaded());
        await(env.container().read(currencyProvider)->whenLoaded());
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = env.container().watch(appRouterProvider, window.get());
        layout->addWidget(router->view());
        window->show();
        processEvents();
    }
    ~FrameWindow()
    {
        window.reset();
        processEvents();
    }

    ShellLayout *shell() const { return dynamic_cast<ShellLayout *>(router->shell()); }
    template <class W> W *find(const QString &name) const { return window->findChild<W *>(name); }
    QString currentTitle() const;
    void resize(int width, int height)
    {
        window->resize(width, height);
        processEvents();
    }

    TestEnv env;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<AppRouter> router;
};

#include <QLabel>

inline QString FrameWindow::currentTitle() const
{
    QWidget *page = router->currentPage();
    if (!page)
        return {};
    auto *title = page->findChild<QLabel *>(QStringLiteral("pageTitle"));
    return title ? title->text() : QString();
}
