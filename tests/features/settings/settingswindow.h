#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QTest>

#include "core/state/currency.h"
#include "core/state/shopprofile.h"
#include "core/widgets/appsnackbar.h"
#include "features/billing/domain/diningtables.h"
#include "features/printing/data/platformprinterservice.h"
#include "features/printing/domain/printerstatus.h"
#include "features/settings/presentation/settingsscreen.h"
#include "framefixture.h"
#include "printingdeps.h"

// Runs no CUPS tool: a tool still running when a test ends would answer into the next test's world.
// The test that prints through the private daemon puts the real runner back.
class NoCupsTools : public CupsCommandRunner
{
public:
    QCoro::Task<CupsCommandResult> run(QString, QStringList, int) override { co_return CupsCommandResult{}; }
};

// The app's router window on a settings location, with bottom messages and a printer status holder
// without timers, so that only the screen acts. The holders the sections show have loaded.
struct SettingsWindow : FrameWindow
{
    explicit SettingsWindow(const QString &location = QStringLiteral("/settings"), int width = 1200)
        : FrameWindow(width, 800, true, true, [](TestEnv &env) {
              env.container().overrideWith(printerStatusProvider, [](ProviderContainer &c) {
                  return std::make_shared<PrinterStatusNotifier>(printerStatusDeps(c),
                                                                 PrinterStatusTiming{3600000, 3600000, 4000});
              });
              env.container().overrideWith(platformPrinterServiceProvider,
                                           std::make_shared<PlatformPrinterService>(std::make_shared<NoCupsTools>()));
          })
    {
        messages = new AppMessenger(window.get());
        messages->makeAppWide();
        await(env.container().read(shopProfileProvider)->whenLoaded());
        await(env.container().read(tableManagementEnabledProvider)->whenLoaded());
        await(env.container().read(tableAutoStatusProvider)->whenLoaded());
        await(env.container().read(currencySymbolTotalOnlyProvider)->whenLoaded());
        router->go(location);
        processEvents();
        waitForTab();
    }
    ~SettingsWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(w))
                delete w;
    }

    SettingsScreen *screen() const { return qobject_cast<SettingsScreen *>(router->shellPage()); }
    void openTab(int index)
    {
        screen()->selectTab(index);
        processEvents();
        waitForTab();
    }
    // The sections below the first screen are built just after the tab shows.
    void waitForTab() const
    {
        if (SettingsScreen *s = screen())
            pollUntil([s] { return s->isTabComplete(); });
    }
    template <class W> W *visible(const QString &name) const
    {
        for (W *w : window->findChildren<W *>(name))
            if (w->isVisibleTo(window.get()))
                return w;
        return nullptr;
    }
    bool messageIs(const QString &text) const
    {
        return pollUntil([&] { return messages->currentMessage() == text; });
    }
    QVariantMap &prefs() { return env.plugins().preferences; }
    bool stored(const QString &key, const QVariant &value)
    {
        return pollUntil([&] { return prefs().contains(key) && prefs().value(key) == value; });
    }
    ShopProfile profile() { return env.container().read(shopProfileProvider)->state(); }
    // The field loses the keyboard focus, as when the user tabs away.
    static void leave(QWidget *field)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    static void press(QAbstractButton *button)
    {
        ASSERT_TRUE(button);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

    AppMessenger *messages = nullptr;
};
